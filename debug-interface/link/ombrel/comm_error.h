#pragma once

#include "debug-interface/errors/error_registry.h"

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
};

}  // namespace kelmora::mendo
