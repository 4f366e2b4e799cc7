/*
 * Sets breakpoints, in RAM by overwriting the code with a break instruction and elsewhere by
 * taking a comparator of the core's breakpoint unit. The unit's revision and size are read at
 * first need and kept in fpb_ until Disconnect clears them. A slot's index in fpbSlots_ is also
 * the number of its comparator, so the order of the slots must not change.
 */
#include <algorithm>

#include "common/error_log.h"
#include "plugin-jtagswd/probe/cortex_m.h"
#include "plugin-jtagswd/probe/probe_link.h"

namespace kelmora::jtagswd {
namespace {

using enum ProbeResultCode;

// Set in 0x20000100, clear in a flash address such as 0x08000100.
constexpr uint32_t kInRam = Bit(29);
constexpr std::array<uint8_t, 2> kBreakInstruction{0xBE, 0xBE};

constexpr uint32_t kPartWithRevision2 = 0xC27;
constexpr size_t kMostComparators = 10;

constexpr uint32_t kUpperHalfword = Bit(1);
constexpr uint32_t kComparedBits = 0x1FFFFFFC;
constexpr uint32_t kEnable = Bit(0);
constexpr uint32_t kFpKey = Bit(1);
constexpr uint32_t kBreakOnLower = Bit(30);
constexpr uint32_t kBreakOnUpper = Bit(31);

}  // namespace

ProbeResultCode cProbeLink::AddBreakpoint(uint32_t address) {
    std::array<uint8_t, 2> instruction{};  // Reading it proves that there is memory to stop in.
    RETURN_ON_FAILURE(ReadMemory(address, instruction));
    return address & kInRam ? WriteMemory(address, kBreakInstruction) : SetHardwareBreakpoint(address & ~Bit(0));
}

ProbeResultCode cProbeLink::ReadFpbInfo() {
    if (fpb_.known) return Ok;
    uint32_t cpuid = 0;
    uint32_t control = 0;
    RETURN_ON_FAILURE(ReadDebugRegister(cortex::kCpuid, cpuid));
    RETURN_ON_FAILURE(ReadDebugRegister(cortex::kFpControl, control));

    // A control value with 0x60 in its low byte means 6 comparators. The field can say up to 15,
    // but no more than kMostComparators are used.
    const size_t comparators = control >> 4 & 0xF;
    if (comparators > kMostComparators) {
        ErrorLog().Print("The target has %zu flash point we only %zu can be used with current software", comparators,
                         kMostComparators);
    }
    fpb_ = {true, cortex::PartNumber(cpuid) == kPartWithRevision2, std::min(comparators, kMostComparators)};
    return Ok;
}

ProbeResultCode cProbeLink::SetHardwareBreakpoint(uint32_t address) {
    RETURN_ON_FAILURE(ReadFpbInfo());

    // A comparator of revision 1 watches a word, and can stop at either half of it or at both.
    const uint32_t ignoredBits = fpb_.revision2 ? 0 : kUpperHalfword;
    for (size_t index = 0; index < fpbSlots_.size(); ++index) {
        FpbSlot& slot = fpbSlots_[index];
        // With revision 1, 0x08000102 finds the slot of 0x08000100 and the next line widens it to
        // both halves. The same address again just enables its comparator anew, without using up
        // another.
        if (((slot.address ^ address) & ~ignoredBits) != 0) continue;
        slot.bothHalfwords |= slot.address != address;
        return EnableFpb(index);
    }
    if (fpbSlots_.size() >= fpb_.comparators) return NoComparator;
    fpbSlots_.push_back({address, false});
    return EnableFpb(fpbSlots_.size() - 1);
}

// For revision 1, 0x08000102 becomes 0x88000101: the word address, the upper-half bit and the
// enable bit. Revision 2 takes the full address, giving 0x08000103.
ProbeResultCode cProbeLink::EnableFpb(size_t index) {
    const FpbSlot& slot = fpbSlots_[index];
    const uint32_t halves = slot.bothHalfwords ? kBreakOnLower | kBreakOnUpper
        : slot.address & kUpperHalfword        ? kBreakOnUpper
                                               : kBreakOnLower;
    const uint32_t comparator = fpb_.revision2 ? slot.address : (slot.address & kComparedBits) | halves;
    RETURN_ON_FAILURE(
        WriteDebugRegister(cortex::kFpComparators + 4 * static_cast<uint32_t>(index), comparator | kEnable));
    // The unit ignores a write to its control register that lacks the key bit.
    return WriteDebugRegister(cortex::kFpControl, kFpKey | kEnable);
}

}  // namespace kelmora::jtagswd
