#pragma once

#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/errors/trace.h"

namespace kelmora::mendo {

/// Traces a line and records the error. Always false.
bool Fail(Error error, const char* format, ...) KELMORA_PRINTF(2, 3);

/// Traces a line about a failure whose error is recorded already. Always false.
bool Traced(const char* format, ...) KELMORA_PRINTF(1, 2);

/// Whether the current error is this one of the main module.
[[nodiscard]] bool ErrorIs(Error error);

}  // namespace kelmora::mendo
