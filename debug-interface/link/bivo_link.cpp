#include "debug-interface/link/bivo_link.h"

#include <utility>

#include "debug-interface/link/link_log.h"

namespace kelmora::mendo {
namespace {

constexpr int kErrorLimit = 5;

}  // namespace

bool cBivoLink::Fail(BivoError error, const char* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    ErrorLog().VPrint(format, arguments);
    va_end(arguments);
    return SetError(error);
}

bool cBivoLink::ManageBivoCommError() {
    if (++consecutiveErrors_ >= kErrorLimit) return LogFailure("Too many communication errors in ManageBivoCommError");

    // The recovery's own commands may fail too, and a good status between them clears the count: never nest.
    if (std::exchange(recovering_, true)) return false;
    const bool reset =
        Reset(ResetMode::Communication) || LogFailure("Failure resetting BIVO communication after comm error");
    const bool slowed =
        SetHostSpeedMode(HostSpeed::Low) || LogFailure("Failure switching host speed mode after comm error");
    recovering_ = false;
    return reset && slowed;
}

bool cBivoLink::MayRead() const {
    return consecutiveErrors_ <= kErrorLimit
        || Fail(BivoError::BadParameter, "Too many communication errors (%d): MemoryRead skipped", consecutiveErrors_);
}

bool cBivoLink::LoadDriver(platform::Library& driver, const char* name, const platform::Path& folder) const {
    if (!driver) driver = platform::Library(name);
    if (!driver) {
        return Fail(BivoError::CannotLoadLibrary, "Failed loading %s (from %s): %s", name,
                    platform::PathToText(folder).c_str(), driver.Error().c_str());
    }
    ErrorLog().Print("DLL opened");
    return true;
}

}  // namespace kelmora::mendo
