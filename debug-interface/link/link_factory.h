#pragma once

#include <memory>

#include "debug-interface/link/bivo_link.h"

namespace kelmora::mendo {

/// Null, with an error recorded, when the probe's driver is not installed. An earlier link must be destroyed first, so
/// that the new one reports under its own module number.
[[nodiscard]] std::unique_ptr<cBivoLink> CreateLink(LinkKind kind, AbortPoll abortPoll);

}  // namespace kelmora::mendo
