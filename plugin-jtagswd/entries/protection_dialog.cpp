#include "plugin-jtagswd/entries/protection_dialog.h"

#include <utility>

#include "platform/user.h"
#include "services/messages.h"

namespace kelmora::jtagswd {
namespace {

constexpr uint8_t kLevel2 = 0xCC;

constexpr char kChipQuestion[] =
    "Warning : You are about to set the *CHIP PROTECTION* option\n"
    "Once this option is programmed, you will no more be able to READ/WRITE the contents of the device.\n"
    "THIS OPTION CANNOT BE REMOVED. The device will be like a ROM device.\n"
    "Do you want to continue ?\n";
constexpr char kReadQuestion[] =
    "Warning : You are about to set the *READ PROTECTION* option\n"
    "Once this option is programmed, you will no more be able to READ the contents of the device.\n"
    "Do you want to continue ?\n";

bool Abort() {
    ReportWarning("Option programming aborted !");
    return false;
}

}  // namespace

bool ProtectionDialog::ConfirmProtection(Target& target, uint8_t value) {
    const DeviceSettings& device = target.device;
    if (!device.unprotectedValue) return true;

    const bool level2 = device.hasProtectionLevel2 && value == kLevel2;
    if (!level2 && value == device.unprotectedValue) return true;
    if (!level2 && target.protection.readProtected) {
        ReportError("Device already READ Protected, you must Unprotect it before trying to reprogram it !");
        return Abort();
    }

    const bool confirmed = level2 ? Ask(chip_, kChipQuestion, "CHIP") : Ask(read_, kReadQuestion, "READ");
    target.requests = {.readProtection = confirmed, .chipProtection = confirmed && level2};
    return confirmed;
}

bool ProtectionDialog::Ask(Warning& warning, const char* question, const char* kind) {
    if (!warning.show) return true;
    const bool confirmed = platform::Confirm(question) || Abort();

    // An unattended No to this one would let the next attempt protect the chip without anybody's consent.
    if (platform::SomebodyToAsk() && std::exchange(warning.offerToStop, false)) {
        warning.show = platform::Confirm(Format(
            "Do you want the %s Protection Warning to be displayed on next programmings in this configuration ?\n",
            kind));
    }
    return confirmed;
}

}  // namespace kelmora::jtagswd
