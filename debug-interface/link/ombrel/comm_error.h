#pragma once

#include "debug-interface/errors/error_registry.h"
#include "debug-interface/link/ombrel/expected_failure.h"

namespace kelmora::mendo {

enum class CommError {
    OutOfMemory = 1,
    NotConnected = 2,
    TooManyErrors = 3,
    Send = 4,
    Receive = 5,
    BadParameter = 6,
    Internal = 7,
    BufferSize = 8,
    Overflow = 9,
    BadCommand = 10,
    EndpointCount = 11,
    BadChannel = 12,
    CannotOpen = 13,
};

class CommErrorModule : public TypedErrorModule<CommError> {
public:
    CommErrorModule();

    /// Always false. A failure that a step expects is not recorded.
    bool Fail(CommError code) const { return !ExpectedFailure::Expected() && TypedErrorModule::Fail(code); }
};

}  // namespace kelmora::mendo
