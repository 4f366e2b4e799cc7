#pragma once

#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/link/bivo_error.h"
#include "debug-interface/link/ombrel/comm_error.h"
#include "debug-interface/link/ombrel/ombrel_error.h"
#include "debug-interface/link/prog_error.h"

namespace kelmora::test {

/// The number by which a debugger knows an error: its module's number times 1000, plus the code.
constexpr int Code(mendo::OmbrelError error) {
    return 11000 + static_cast<int>(error);
}
constexpr int Code(mendo::CommError error) {
    return 21000 + static_cast<int>(error);
}
constexpr int Code(mendo::BivoError error) {
    return 30000 + static_cast<int>(error);
}
constexpr int Code(mendo::Error error) {
    return 40000 + static_cast<int>(error);
}
constexpr int Code(mendo::ProgError error) {
    return 42000 + static_cast<int>(error);
}

}  // namespace kelmora::test
