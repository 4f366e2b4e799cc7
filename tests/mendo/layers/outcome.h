#pragma once

#include "debug-interface/errors/error_registry.h"

namespace kelmora::test {

/// Takes the current error. 0 for a clean success; -1 when the result and the registry disagree.
inline int Outcome(bool succeeded) {
    const int error = mendo::ErrorRegistry().GetCurrent();
    mendo::ErrorRegistry().Clear();
    return succeeded == (error == 0) ? error : -1;
}

}  // namespace kelmora::test
