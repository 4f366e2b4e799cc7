#pragma once

#include "debug-interface/errors/error_registry.h"
#include "debug-interface/link/ombrel/expected_failure.h"

namespace kelmora::mendo {

enum class OmbrelError {
    Firmware = 0,
    BadRequest = 1,
    UnknownParameter = 2,
    UnstableAfterLoad = 3,
    NotReadyToLoad = 4,
    LoadSequence = 5,
    JtagChain = 6,
    I2cNoAnswer = 7,
    I2c = 8,
    FirmwareTooRecent = 9,
    BadParameter = 10,
    UnexpectedAnswer = 100,
    BadCommandParameter = 101,
    HostIntVersion = 102,
    Halted = 103,
    WaitingForInterrupt = 104,
    AccessTimeout = 105,
    Access = 106,
    NotImplemented = 200,
    LoadTimeout = 201,
    Load = 202,
    CryptMode = 203,
    OutOfMemory = 204,
    FileOpen = 205,
    FileRead = 206,
    PeripheralParameter = 207,
    Clock = 208,
    ChainLength = 209,
    TebConnection = 210,
    UnsupportedEmulator = 211,
    FirmwareTooOld = 212,
    DacParameter = 213,
};

class OmbrelErrorModule : public TypedErrorModule<OmbrelError> {
public:
    OmbrelErrorModule();

    /// Always false. A failure that a step expects is not recorded.
    bool Fail(OmbrelError code) const { return !ExpectedFailure::Expected() && TypedErrorModule::Fail(code); }
};

}  // namespace kelmora::mendo
