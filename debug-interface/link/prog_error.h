#pragma once

#include "debug-interface/errors/error_registry.h"

namespace kelmora::mendo {

enum class ProgError {
    Timeout = 1,
    BadParameter = 2,
    MemoryRead = 3,
    MemoryWrite = 4,
    MonitorStart = 5,
    Status = 6,
    Buffer = 7,
    Protected = 8,
    FileOpen = 10,
    FileRead = 11,
};

class ProgErrorModule : public TypedErrorModule<ProgError> {
public:
    ProgErrorModule();
};

}  // namespace kelmora::mendo
