#include "debug-interface/services/option_bytes.h"

#include <algorithm>

#include "debug-interface/target/link_access.h"

namespace kelmora::mendo {

void cOptionByteSet::Forget() {
    constexpr uint32_t kMostBytes = 16;
    const uint32_t count = IsEngi() ? debuggee_.Mcu().engiBytesNb : debuggee_.Mcu().optBytesNb;
    if (count > kMostBytes) {
        mendoTrace("Can not manage more than %u option bytes: %u are ignored", kMostBytes, count - kMostBytes);
    }
    image_.assign(std::min(count, kMostBytes), 0xFF);
    parsed_ = activeProtection_ = false;
}

bool cOptionByteSet::BuildOptionBytes() {
    std::vector<uint8_t> used(image_.size());
    for (const cMCUOptionT& option : debuggee_.options) {
        if (!Holds(option)) continue;
        const auto action = option.CurrentAction();
        if (!action || !option.RequireWithin(*action, image_.size())) return false;
        if (used[action->byte] & action->mask) {
            return Fail(Error::OptionAction,
                        "Bad action parameter in option %s: bad bitMask (0x%02x): bit already used: 0x%02x",
                        option.Name().c_str(), action->mask, used[action->byte]);
        }
        used[action->byte] |= action->mask;
        image_[action->byte] = MergeBits(image_[action->byte], action->value, action->mask);
    }
    for (size_t i = 0; i < image_.size(); ++i) {
        mendoTrace("OptionByte[%zu]=0x%02x", i, image_[i]);
        if (used[i] != 0xFF) mendoTrace("Only bits from mask 0x%02x may be touched in the option byte %zu", used[i], i);
    }
    return true;
}

bool cOptionByteSet::ReadAndParse(bool* broken) {
    if (!Read(image_, broken)) return false;
    if (!broken || !*broken) return ParseOptionBytes(false);
    parsed_ = false;
    return true;
}

bool cOptionByteSet::AdoptUnread(bool& unread, bool keepChosen) {
    unread = false;
    if (parsed_ || IsEmpty()) return true;
    TraceAccess("Read");
    if (!IsReadOutProtected(unread)) return false;
    if (unread) return true;
    // An interrupted write of ours leaves the first byte of a pair new and its complement old, so the values take the
    // first bytes, to be written again; they are not the chip's until it holds them whole.
    if (!ReadUnprotected(image_, &unread) || !ParseOptionBytes(keepChosen)) return false;
    parsed_ = !unread;
    return true;
}

bool cOptionByteSet::ChipIsProtected(bool& isProtected) {
    if (!IsReadOutProtected(isProtected)) return false;
    if (isProtected || IsEmpty()) return true;
    // The first byte of a pair is the one that the chip obeys, so a broken pair still tells.
    std::vector<uint8_t> onChip = image_;
    bool broken = false;
    if (!ReadUnprotected(onChip, &broken)) return false;
    for (const cMCUOptionT& option : debuggee_.options) {
        if (!Holds(option) || !option.CanProtect()) continue;
        bool protects = false;
        if (!option.ProtectsIn(onChip, protects)) return false;
        isProtected = isProtected || protects;
    }
    return true;
}

bool cOptionByteSet::VerifyOptionBytes(bool& same) {
    mendoTrace("VerifyOptionBytes");
    same = true;
    if (IsEmpty()) return true;
    bool isProtected = false;
    if (!IsReadOutProtected(isProtected)) return Traced("Error checking read out protection");
    if (isProtected) {
        same = Traced("Can not verify option bytes because of read out protection");
        return true;
    }

    std::vector<uint8_t> onChip = image_;
    bool broken = false;
    if (!Read(onChip, &broken)) return false;
    same = !broken;
    for (size_t i = 0; i < image_.size(); ++i) {
        if (onChip[i] == image_[i]) continue;
        same = Traced("Option Byte %zu value (0x%02x) different from expected (0x%02x)", i, onChip[i], image_[i]);
    }
    return true;
}

bool cOptionByteSet::Write() {
    TraceAccess("Write");
    uint32_t address = Address();
    const bool written = debuggee_.target->SetProgMode(CtrleeMode::Option)
        && std::ranges::all_of(ChipLayout(), [&](uint8_t value) { return ProgramByte(address++, value); });
    return debuggee_.target->SetProgMode(CtrleeMode::None) && written;
}

bool cOptionByteSet::IsReadOutProtected(bool& isProtected) {
    isProtected = false;
    if (IsEngi()) return true;
    mendoTrace("IsReadOutProtected");
    if (!debuggee_.chip.IsMifBit1()) return true;
    if (!debuggee_.chip.IsMifBit2()) return !tmu_.IsAvailable() || tmu_.IsRopOn(isProtected);

    constexpr uint8_t kProtected = 0x80;
    uint8_t status = 0;
    if (!memory_.Read(debuggee_.Mcu().iapsrAddress, {&status, 1})) return Traced("Failed reading IAPSR[ROP]");
    isProtected = (status & kProtected) != 0;
    return true;
}

bool cOptionByteSet::Holds(const cMCUOptionT& option) const {
    return option.Type() == kind_ || (!IsEngi() && option.Type() == OptionType::Protection);
}

uint32_t cOptionByteSet::Address() const {
    return IsEngi() ? debuggee_.Mcu().engiBytesAddress : debuggee_.Mcu().optBytesAddress;
}

std::vector<uint8_t> cOptionByteSet::ChipLayout() const {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < image_.size(); ++i) {
        bytes.push_back(image_[i]);
        if (HasComplement(i)) bytes.push_back(static_cast<uint8_t>(~image_[i]));
    }
    return bytes;
}

void cOptionByteSet::TraceAccess(const char* verb) const {
    mendoTrace("%s%sBytes (%s Flash)", verb, IsEngi() ? "Engi" : "Option",
               debuggee_.chip.IsNorvFlash() ? "Norv" : "Plenk");
}

bool cOptionByteSet::Read(std::vector<uint8_t>& image, bool* broken) {
    if (IsEmpty()) return true;
    TraceAccess("Read");
    bool isProtected = false;
    if (!IsReadOutProtected(isProtected)) return false;
    if (isProtected) {
        mendoTrace("Can not read option bytes because of read out protection");
        return true;
    }
    return ReadUnprotected(image, broken);
}

bool cOptionByteSet::ReadUnprotected(std::vector<uint8_t>& image, bool* broken) {
    if (broken) *broken = false;
    std::vector<uint8_t> bytes = ChipLayout();
    if (!debuggee_.target->SetProgMode(CtrleeMode::None) || !memory_.Read(Address(), bytes)) {
        return Traced("Failure reading %s bytes from 0x%04x", IsEngi() ? "engi" : "option", Address());
    }
    uint32_t at = 0;
    for (size_t i = 0; i < image.size(); ++i) {
        if (HasComplement(i) && (bytes[at] ^ bytes[at + 1]) != 0xFF) {
            mendoTrace("Option bytes are not complemented: *0x%04x=0x%02x, *0x%04x=0x%02x", Address() + at, bytes[at],
                       Address() + at + 1, bytes[at + 1]);
            if (!broken) return Fail(Error::OptionsNotComplemented);
            *broken = true;
        }
        image[i] = bytes[at];
        at += HasComplement(i) ? 2 : 1;
    }
    return true;
}

bool cOptionByteSet::ParseOptionBytes(bool keepChosen) {
    mendoTrace("ParseOptionBytes");
    activeProtection_ = false;
    for (cMCUOptionT& option : debuggee_.options) {
        if (!Holds(option) || (keepChosen && option.IsChosen())) continue;
        if (!option.SelectByImage(image_)) return false;
        if (option.Type() == OptionType::Protection && !option.HasFirstValue()) activeProtection_ = true;
    }
    parsed_ = true;
    return true;
}

bool cOptionByteSet::ProgramByte(uint32_t address, uint8_t value) {
    if (debuggee_.chip.IsNorvFlash() && !IsEngi()) {
        uint8_t held = 0;
        if (!memory_.Read(address, {&held, 1})) return false;
        if (held == value) return true;
    }
    return WriteByte(debuggee_.target->Link(), address, value)
        && (debuggee_.target->WaitProgStatus() || Traced("Failure during option byte prog"));
}

}  // namespace kelmora::mendo
