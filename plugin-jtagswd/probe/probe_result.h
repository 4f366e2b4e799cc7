#pragma once

namespace kelmora::jtagswd {

/// The outcome of a probe or flash-loader operation. The numbers appear in the error log.
enum class [[nodiscard]] ProbeResultCode{
    Ok = 0,
    CannotOpen = 1,
    NoDriver = 2,
    UsbError = 3,
    NoTarget = 4,
    NoComparator = 5,
    UnknownTarget = 7,
    RoutineMissing = 8,
    RoutineUnreadable = 9,
    RoutineFailed = 10,
    BadBlockLength = 11,
    ReadBackDiffers = 12,
    RoutineTimedOut = 13,
    FirmwareTooOld = 14,
    FirmwareNotLatest = 15,  ///< Only a warning.
    NoResetSeen = 16,
    HeldUnderReset = 17,
    NotHalted = 18,
    CommandFailed = 19,
    BadParameter = 20,
    NotSupported = 21,
    NotBlank = 22,
    StuckInDfu = 23,
    NotOpened = 26,
    UnsupportedPlatform = 27,
    NoPermission = 28,
    EnumerationFailed = 29,
    AccessPortInUse = 30,
    TraceOwner = 31,
    AccessPortFault = 32,
};

constexpr bool Succeeded(ProbeResultCode result) {
    return result == ProbeResultCode::Ok;
}

}  // namespace kelmora::jtagswd

/// One step of a sequence that ends with the code of its first failure.
#define RETURN_ON_FAILURE(step)                                               \
    do {                                                                      \
        if (const auto failure = (step); !Succeeded(failure)) return failure; \
    } while (false)
