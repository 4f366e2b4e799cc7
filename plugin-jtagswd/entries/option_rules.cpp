#include "plugin-jtagswd/entries/option_rules.h"

#include <initializer_list>

#include "services/messages.h"

namespace kelmora::jtagswd {
namespace {

constexpr uint8_t kTopBit = 0x80;

Verdict Refuse(std::initializer_list<const char*> errors) {
    for (const char* error : errors) ReportError("%s", error);
    return Verdict::Refuse;
}

Verdict Warn(const char* warning, Verdict verdict) {
    ReportWarning("%s", warning);
    return verdict;
}

Verdict AnnounceDisabling() {
    return Warn("Disabling PcRop option!\n", Verdict::Program);
}

Verdict RefuseKeepingPcrop() {
    return Refuse(
        {"PcRop must be disabled when RDP is unprotected.", "Reprogram options with RDP level 0 and PcRop disabled."});
}

Verdict JudgePcropSectors(const ProtectionState& state, const OptionChunk& chunk) {
    constexpr size_t kSectorsByte = 8;
    if (chunk.removesProtection || state.pcropRdpSet || chunk.bytes.size() <= kSectorsByte
        || chunk.bytes[kSectorsByte] >= state.pcropSectors) {
        return Verdict::Program;
    }
    return Refuse(
        {"PcRop active sectors can be deactivated only when RDP is unprotected (from level1) and PCROP_RDP=1."});
}

Verdict JudgeOptcr(const ProtectionState& state, const OptionChunk& chunk) {
    constexpr size_t kModeByte = 3;
    if (!state.pcropActive) return Verdict::Program;
    const bool keepsPcrop = chunk.bytes.size() > kModeByte && (chunk.bytes[kModeByte] & kTopBit);
    if (chunk.removesProtection) return keepsPcrop ? RefuseKeepingPcrop() : AnnounceDisabling();

    ReportWarning("PcRop is enabled, nWRPRx options can only be updated from PcRop inactive to active.");
    if (keepsPcrop) return Verdict::Program;
    return Refuse({"PcRop can only be disabled when RDP is unprotected (from level1) with PcRop option bit inactive."});
}

Verdict JudgePecr(const Target& target, const OptionChunk& chunk) {
    constexpr uint32_t kUserOptions = 0x1FF80004;
    constexpr uint32_t kWriteProtectionOptions = 0x1FF80008;
    const ProtectionState& state = target.protection;

    if ((state.readProtected || state.pcropActive) && target.requests.chipProtection && chunk.address >= kUserOptions) {
        return Warn("RDP programmed to level 2 (from RDP level 1 or PcRop enabled or both), all other options "
                    "programming skipped",
                    Verdict::Skip);
    }
    if (!state.pcropActive) return Verdict::Program;
    if (!chunk.removesProtection && chunk.address >= kWriteProtectionOptions) {
        return Warn("PcRop is enabled, WRPRx options can't be updated. WRPx Programming skipped", Verdict::Skip);
    }

    // The PcRop mode shares its word, and so its chunk, with the read protection.
    if (chunk.bytes.size() != 2) return Verdict::Program;
    const uint8_t mode = chunk.bytes[1];
    if (chunk.removesProtection) {
        return mode == 0 ? AnnounceDisabling() : mode == 1 ? RefuseKeepingPcrop() : Verdict::Program;
    }
    if (mode != 0) return Verdict::Program;
    return Refuse({"PcRop can only be disabled when RDP is unprotected.",
                   "First, reprogram RDP to level 1 and then reprogram RDP to level 0 with PcRop disabled."});
}

Verdict JudgeOptr(const ProtectionState& state, const OptionChunk& chunk) {
    constexpr size_t kPcropRdpByte = 8;
    constexpr uint8_t kPcropRdpCleared = 0x7F;
    constexpr char kReason[] =
        "PCROP_RDP option is automatically cleared when RDP is programmed from level1 to level0.";
    if (chunk.bytes.size() <= kPcropRdpByte) return Verdict::Program;

    const uint8_t byte = chunk.bytes[kPcropRdpByte];
    if (chunk.removesProtection && (byte & kTopBit)) {
        return Refuse({kReason, "Set PCROP_RDP option bit to 0 and relaunch option bytes program."});
    }
    if (!chunk.removesProtection && state.pcropRdpSet && byte == kPcropRdpCleared) {
        return Refuse({kReason, "Program RDP option from level1 (with PCROP_RDP=1) to level0 (with PCROP_RDP=0)."});
    }
    return Verdict::Program;
}

}  // namespace

Verdict JudgeOptions(const Target& target, const OptionChunk& chunk) {
    const Chip& chip = target.device.chip;
    const Pcrop pcrop = chip.quirks.pcrop;
    switch (FamilyOf(chip).options) {
        case OptionScheme::Optcr:
            return pcrop == Pcrop::SectorRegister ? JudgePcropSectors(target.protection, chunk)
                                                  : JudgeOptcr(target.protection, chunk);
        case OptionScheme::PecrWords: return pcrop == Pcrop::ModeBit ? JudgePecr(target, chunk) : Verdict::Program;
        case OptionScheme::Optr: return JudgeOptr(target.protection, chunk);
        default: return Verdict::Program;
    }
}

}  // namespace kelmora::jtagswd
