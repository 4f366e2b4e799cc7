#include "plugin-jtagswd/flash/flash_bank.h"

#include "plugin-jtagswd/probe/poll.h"

namespace kelmora::jtagswd {

BankRegisters FlashBank::FirstOf(const DeviceSettings& device) {
    const FlashRegisters& registers = device.registers;
    return {registers.status, registers.control, registers.address, FamilyOf(device.chip).firstClearFlags};
}

bool FlashBank::ReadStatus() {
    return target_.Read(registers_.status, status_, Format("Error reading Flash SR%s reg.", suffix_));
}

bool FlashBank::RequireIdle() {
    return ReadStatus() && RequireFinished("Error: Flash busy.");
}

bool FlashBank::WriteStatus(uint32_t value) const {
    return target_.Write(registers_.status, value, Format("Error writing Flash SR%s reg.", suffix_));
}

bool FlashBank::WriteControl(uint32_t value) const {
    return target_.Write(registers_.control, value, Format("Error writing Flash CR%s reg.", suffix_));
}

bool FlashBank::WriteAddress(uint32_t address) const {
    return target_.WriteIfPresent(registers_.address, address, "Error writing Flash AR reg.");
}

bool FlashBank::ClearFlags(const char* registerName) const {
    return target_.WriteIfPresent(registers_.clearFlags, UINT32_MAX,
                                  Format("Error writing Flash %s reg.", registerName));
}

bool FlashBank::Await(platform::Duration timeout, bool patient) {
    bool read = false;
    PollUntil(timeout, kNoPause, [&] {
        read = target_.Read(registers_.status, status_, "Error reading Flash SR reg.");
        return read ? !(status_ & bits_.busy) : !patient;
    });
    return read;
}

bool FlashBank::RequireWritable() const {
    return !(status_ & bits_.writeProtectError) || LogFailure("Write Protection Error.");
}

bool FlashBank::RequireFinished(const std::string& failure) const {
    return !(status_ & bits_.busy) || LogFailure(failure);
}

bool FlashBank::AcknowledgeEnd(const std::string& failure) const {
    return (status_ & bits_.endOfOperation) ? ClearEnd() : LogFailure(failure);
}

}  // namespace kelmora::jtagswd
