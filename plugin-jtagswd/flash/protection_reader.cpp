#include "plugin-jtagswd/flash/protection_reader.h"

#include "plugin-jtagswd/device/family_table.h"
#include "plugin-jtagswd/flash/option_registers.h"

namespace kelmora::jtagswd {
namespace {

constexpr uint8_t kLevel0 = 0xAA;
constexpr uint32_t kPcropGoesWithRdp = Bit(31);

constexpr uint32_t LowBits(unsigned count) {
    return count >= 32 ? UINT32_MAX : Bit(count) - 1;
}

constexpr bool AllSet(uint32_t word, uint32_t bits) {
    return (word & bits) == bits;
}

class ProtectionReader {
public:
    explicit ProtectionReader(Target& target)
        : target_(target),
          chip_(target.device.chip),
          family_(FamilyOf(chip_)),
          bits_(family_.optionBits),
          registers_(target.device.registers) {}

    bool Run() {
        if (!Read(registers_.options, options_, "Option") || !Decode()) return false;
        target_.protection = state_;
        return true;
    }

private:
    bool Decode() {
        state_.readProtected =
            bits_.readProtected != 0 ? Has(bits_.readProtected) : ByteOf(options_, bits_.levelByte) != kLevel0;
        // A watchdog that the family lacks has no bit, and never counts as started by the hardware.
        state_.iwdgHardware = !Has(bits_.iwdgSoftware);
        state_.iwdg2Hardware = !Has(bits_.iwdg2Software);
        state_.wwdgHardware = !Has(bits_.wwdgSoftware);
        switch (family_.options) {
            case OptionScheme::Optr: return DecodeOptr();
            case OptionScheme::Ccr: return DecodeCcr();
            case OptionScheme::Optcr: return DecodeOptcr();
            case OptionScheme::PecrWords: state_.pcropActive = HasModeBitPcrop(); return ReadProtectionBits(0);
            default: return ReadProtectionBits(UINT32_MAX);
        }
    }

    [[nodiscard]] bool HasModeBitPcrop() const { return chip_.quirks.pcrop == Pcrop::ModeBit && Has(bits_.pcropMode); }

    /// One bit for each group of pages, in as many registers as that takes.
    bool ReadProtectionBits(uint32_t unprotected) {
        constexpr const char* kNames[] = {"WRPR", "WRPR1", "WRPR2", "WRPR3"};
        for (unsigned i = 0; 32 * i < chip_.protectionBits && !state_.writeProtected; ++i) {
            uint32_t bits = 0;
            if (!Read(registers_.writeProtection.at(i), bits, kNames[i])) return false;
            state_.writeProtected = (bits ^ unprotected) & LowBits(chip_.protectionBits - 32 * i);
        }
        return true;
    }

    bool DecodeOptcr() {
        constexpr unsigned kSectorBitsAt = 16;
        // The chips with two banks keep the second bank's guards in a second register, at the same bits.
        const bool secondRegister = chip_.organisation == Organisation::TwoBanks;
        uint32_t secondOptions = UINT32_MAX;
        if (!ReadOptcrBanks() || !ReadOptcrPcrop()) return false;
        if (secondRegister && !Read(registers_.optionControl2, secondOptions, "2nd Option")) return false;
        // With PcRop the sector bits mean that instead.
        const unsigned inEach = secondRegister ? chip_.protectionBits / 2 : chip_.protectionBits;
        const uint32_t sectors = LowBits(inEach) << kSectorBitsAt;
        state_.writeProtected = !state_.pcropActive && !AllSet(options_ & secondOptions, sectors);
        return true;
    }

    bool ReadOptcrBanks() {
        state_.banks.dualBankMode = chip_.organisation == Organisation::OneOrTwoBanks && !Has(Bit(29));
        if (chip_.organisation != Organisation::TwoBanks || state_.readProtected) return true;

        Package package;
        if (!ReadPackage(package)) return false;
        state_.banks.dualBank1M = package.flashKb == 1024 && Has(Bit(30)) && !(package.features & Bit(15));
        return true;
    }

    bool ReadOptcrPcrop() {
        if (chip_.quirks.pcrop != Pcrop::SectorRegister) {
            state_.pcropActive = HasModeBitPcrop();
            return true;
        }
        uint32_t pcrop = 0;
        if (!Read(registers_.optionControl3, pcrop, "3rd Option")) return false;
        state_.pcropRdpSet = pcrop & kPcropGoesWithRdp;
        state_.pcropSectors = ByteOf(pcrop, 0);
        state_.pcropActive = state_.pcropSectors != 0;
        return true;
    }

    bool DecodeOptr() {
        const OptrLayout& layout = OptrLayoutOf(chip_);
        const AreaRegisters areas = layout.Areas();
        const bool hasAreasB = chip_.protectionBits > 2;
        uint32_t endA = 0;
        uint32_t endB = 0;
        if (!ReadOptrBanks(layout) || !ReadPcropArea(layout, areas.pcropA, 'A', endA)) return false;
        state_.pcropRdpSet = endA & kPcropGoesWithRdp;
        if (hasAreasB && !state_.pcropActive && !ReadPcropArea(layout, areas.pcropB, 'B', endB)) return false;

        constexpr const char* kNames[] = {"Wrp1A", "Wrp2A", "Wrp1B", "Wrp2B"};
        for (unsigned i = 0; i < chip_.protectionBits && !state_.writeProtected; ++i) {
            uint32_t area = 0;
            if (!Read(areas.writeProtection.at(i), area, kNames[i])) return false;
            state_.writeProtected = ByteOf(area, 0) <= ByteOf(area, 2);
        }
        return true;
    }

    bool ReadOptrBanks(const OptrLayout& layout) {
        if (state_.readProtected || layout.dualBank == 0) return true;
        Package package;
        if (!ReadPackage(package)) return false;

        // Only the parts with half or a quarter of the die's flash need their pages renumbered.
        const bool dual = Has(layout.dualBank);
        const uint32_t dieKb = chip_.flashSize / 1_KiB;
        BankLayout banks;
        banks.*layout.half = dual && package.flashKb == dieKb / 2 && !(package.features & Bit(24));
        banks.*layout.quarter = dual && package.flashKb == dieKb / 4 && !(package.features & Bit(25));
        state_.banks = banks;
        return true;
    }

    bool ReadPcropArea(const OptrLayout& layout, uint32_t address, char letter, uint32_t& end) {
        const uint32_t offsetBits = LowBits(layout.areaOffsetBits);
        uint32_t start = 0;
        if (!Read(address, start, Format("FlashStrtPCRop%c", letter))
            || !Read(address + 4, end, Format("FlashEndPCRop%c", letter))) {
            return false;
        }
        state_.pcropActive = (start & offsetBits) <= (end & offsetBits);
        return true;
    }

    bool DecodeCcr() {
        const auto spansAnything = [](uint32_t area) {
            const auto page = [area](unsigned at) { return ByteOf(area, at) + (ByteOf(area, at + 1) != 0 ? 256 : 0); };
            return page(0) <= page(2);
        };
        const auto isPcrop = [&](uint32_t area) {
            state_.pcropRdpSet |= (area & kPcropGoesWithRdp) != 0;
            return spansAnything(area);
        };
        const auto protectsSector = [](uint32_t bits) { return ByteOf(bits, 0) != 0xFF; };
        const BankAreas& areas = family_.bankAreas;
        return InEitherBank(areas.pcrop, "FlhStrtEndPCRop", isPcrop, state_.pcropActive)
            && InEitherBank(areas.secure, "FlhStrtEndSecur", spansAnything, state_.secureAreaActive)
            && InEitherBank(areas.writeProtection, "Wrp", protectsSector, state_.writeProtected);
    }

    template <typename Test>
    bool InEitherBank(uint32_t firstBankAddress, const char* name, Test test, bool& active) {
        for (uint32_t bank = 0; bank < 2 && !active; ++bank) {
            uint32_t value = 0;
            if (!Read(firstBankAddress + family_.bankAreas.bankStride * bank, value, Format("%s%u", name, bank + 1)))
                return false;
            active = test(value);
        }
        return true;
    }

    /// What the factory has written into the chip about this variant of it.
    struct Package {
        uint32_t flashKb = 0;
        uint32_t features = 0;
    };

    bool ReadPackage(Package& package) {
        const PackageRegisters& registers = family_.package;
        if (!target_.ReadWord(registers.flashSize, package.flashKb)) {
            return LogFailure("Error reading Flash size register.");
        }
        package.flashKb &= 0xFFFF;
        return target_.ReadWord(registers.features, package.features) || LogFailure("Error reading Flash register.");
    }

    bool Read(uint32_t address, uint32_t& value, const std::string& name) {
        return target_.Registers().Read(address, value, "Error reading " + name + " register.");
    }

    [[nodiscard]] bool Has(uint32_t bits) const { return AllSet(options_, bits); }

    Target& target_;
    const Chip& chip_;
    const Family& family_;
    const OptionBits& bits_;
    const FlashRegisters& registers_;
    uint32_t options_ = 0;
    ProtectionState state_;
};

}  // namespace

bool ReadProtectionState(Target& target) {
    return ProtectionReader(target).Run();
}

}  // namespace kelmora::jtagswd
