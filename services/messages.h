#pragma once

#include "platform/text.h"

// lumic60 for our own code, with printf formats.
namespace kelmora {

/// Returns false, so that a failing step can end in `return ReportError(...)`.
bool ReportError(const char* format, ...) KELMORA_PRINTF(1, 2);
void ReportWarning(const char* format, ...) KELMORA_PRINTF(1, 2);
void ReportMessage(const char* format, ...) KELMORA_PRINTF(1, 2);

/// Reports the exception that is being handled.
void ReportException() noexcept;

/// Runs the body of an exported function. No exception leaves it: one is reported, and the result is then 0.
template <typename Body>
auto Guarded(Body&& body) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        ReportException();
        return {};
    }
}

}  // namespace kelmora
