#pragma once

#include <memory>

#include "plugin-jtagswd/entries/session.h"
#include "plugin-jtagswd/entries/walk.h"

namespace kelmora::jtagswd {

// The before steps. Each gives null, with the reason shown, when the operation is refused.
[[nodiscard]] std::unique_ptr<Walk> BeginProgramming(Session& session, uint8_t memType);
[[nodiscard]] std::unique_ptr<Walk> BeginVerifying(Session& session, uint8_t memType);
[[nodiscard]] std::unique_ptr<Walk> BeginReading(Session& session, uint8_t memType);
[[nodiscard]] std::unique_ptr<Walk> BeginBlankCheck(Session& session, uint8_t memType);
[[nodiscard]] std::unique_ptr<Walk> BeginErasing(Session& session, uint8_t memType);

/// After a verify, whatever came of it: resets the chip, lets it run unless it is protected, and closes the tool.
[[nodiscard]] bool ReleaseDevice(Session& session);

/// Runs an image of the RAM from `first` to `last`, until the user has seen enough.
[[nodiscard]] bool ExecuteInRam(Session& session, const uint8_t* image, uint32_t first, uint32_t last);

}  // namespace kelmora::jtagswd
