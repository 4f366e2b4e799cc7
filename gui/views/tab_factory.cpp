#include "gui/views/tab_factory.h"

#include <functional>

#include "gui/model/option_byte.h"
#include "gui/views/device_views.h"
#include "gui/views/option_view.h"

namespace kelmora::gui {
namespace {

template <class View>
std::unique_ptr<CTabView> Make(const TabBinding& binding) {
    return std::make_unique<View>(binding);
}

struct ViewClass {
    std::string_view name;
    std::unique_ptr<CTabView> (*make)(const TabBinding&);
    /// The context that the view needs.
    bool (*suits)(const CAreaContext&);
};

template <class Context>
bool Is(const CAreaContext& context) {
    const CAreaContext* given = &context;
    return dynamic_cast<const Context*>(given) != nullptr;
}

constexpr ViewClass kViewClasses[] = {
    {"CDumpView", Make<CDumpView>, Is<CAreaContext>},       {"CFlashVw", Make<CFlashVw>, Is<CFlashContext>},
    {"CEpromVw", Make<CEpromVw>, Is<CEpromContext>},        {"CSectorFlashVw", Make<CSectorFlashVw>, Is<CFlashContext>},
    {"COptionView", Make<COptionView>, Is<COptionContext>},
};

}  // namespace

std::unique_ptr<CTabView> CreateTabView(std::string_view classType, const TabBinding& binding) {
    for (const ViewClass& viewClass : kViewClasses) {
        if (viewClass.name == classType) {
            return viewClass.suits(binding.context) ? viewClass.make(binding) : nullptr;
        }
    }
    return nullptr;
}

}  // namespace kelmora::gui
