#pragma once

#include <memory>
#include <string_view>

#include "gui/views/tab_view.h"

namespace kelmora::gui {

/// The tab for an area's "ClassType", ready to be shown; null when there is no such view or the context does not suit
/// it.
[[nodiscard]] std::unique_ptr<CTabView> CreateTabView(std::string_view classType, const TabBinding& binding);

}  // namespace kelmora::gui
