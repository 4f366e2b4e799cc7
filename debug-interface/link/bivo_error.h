#pragma once

#include "debug-interface/errors/error_registry.h"

namespace kelmora::mendo {

enum class BivoError {
    NotImplemented = 1,
    UnknownHardware = 2,
    IncompatibleHardware = 3,
    Timeout = 4,
    BadParameter = 5,
    ChipDoesNotAnswer = 6,
    Communication = 7,
    Aborted = 8,
    ApplicationReset = 9,
    Calibration = 10,
    NoVoltage = 11,
    MemoryRead = 50,
    MemoryWrite = 51,
    CannotLoadLibrary = 100,
    RLinkConnection = 101,
    RLinkDriverMissing = 102,
    RLinkCommunication = 103,
    DravikConnection = 200,
    DravikCommunication = 201,
};

class BivoErrorModule : public TypedErrorModule<BivoError> {
public:
    BivoErrorModule();
};

}  // namespace kelmora::mendo
