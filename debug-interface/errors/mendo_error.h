#pragma once

#include "debug-interface/errors/error_registry.h"

namespace kelmora::mendo {

/// The codes of the library's main module, "mendo-error".
enum class Error {
    BadParameters = 1,
    OutOfMemory = 2,
    Interrupted = 3,
    ChipNotInitialized = 5,
    CannotOpenFile = 7,
    NoTarget = 8,
    IncompatibleVersion = 100,
    NotImplemented = 104,
    NonExistentMemory = 110,
    PatternTooLarge = 111,
    FlashWrite = 112,
    FlashSector = 113,
    FlashTimeout = 114,
    RomWrite = 116,
    TrapVectorPatch = 117,
    UnknownStopReason = 120,
    FlashVerification = 121,
    InvalidMemoryRead = 122,
    InterruptWhileProgramming = 125,
    FlashProtected = 126,
    FlashWhileRunning = 127,
    DatabaseRead = 200,
    DatabaseAccess = 201,
    UnsupportedMcu = 202,
    UnknownOption = 203,
    UnknownOptionValue = 204,
    OptionAction = 205,
    OptionValueExtraction = 206,
    TmuFailed = 220,
    TmuFile = 221,
    BootCodeTooLarge = 300,
    ReadOutProtected = 301,
    HardwareWatchdog = 302,
    SectorZeroTooLarge = 303,
    ProtectionSet = 311,
    ProprietaryCodeAtRisk = 312,
    ProprietaryCodeWillBeErased = 313,
    FlashWillBeErased = 314,
    ProtectionMustBeRemoved = 315,
    UnknownRegister = 400,
    UnexpectedRegisters = 401,
    ChipLost = 402,
    ResetDuringContext = 403,
    NoBreakpointResource = 406,
    InconsistentBreakpoints = 407,
    ReservedBreakpoint = 408,
    NoAnswer = 409,
    NoHardwareStep = 411,
    AbortImpossible = 412,
    NoHotPlug = 413,
    CoreForbidsAccess = 414,
    CoreRunning = 415,
    S19Address = 500,
    S19Checksum = 501,
    S19Format = 502,
    S19Size = 503,
    DownloadFormat = 600,
    WrongMcu = 606,
    OptionParameter = 700,
    OptionsNotComplemented = 701,
    OptionWrite = 702,
    OptionsBadlyProgrammed = 703,
    DebugOptionsBadlyProgrammed = 704,
    Parser = 800,
};

/// Makes `error` the current one. Always false, for the step that has failed to return.
bool Fail(Error error);

[[nodiscard]] bool HasError();
void mendoClearError();

/// What an export returns for the current error.
[[nodiscard]] int mendoGetErrorReturn();

/// The current error's text, or null. It is traced, and the log is dumped.
const char* mendoGetErrorMessage();

}  // namespace kelmora::mendo
