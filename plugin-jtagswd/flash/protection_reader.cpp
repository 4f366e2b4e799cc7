#include "plugin-jtagswd/flash/protection_reader.h"

#include <algorithm>

#include "plugin-jtagswd/device/family_registers.h"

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
        : target_(target), chip_(target.device.chip), registers_(target.device.registers) {}

    bool Run() {
        if (!Read(registers_.options, options_, "Option") || !Decode()) return false;
        target_.protection = state_;
        return true;
    }

private:
    bool Decode() {
        if (chip_.HasOptr()) return DecodeOptr();
        if (chip_.HasCcr()) return DecodeCcr();
        if (chip_.HasOptcr()) return DecodeOptcr();
        return chip_.HasPecr() ? DecodePecr() : DecodeObr();
    }

    bool DecodeObr() {
        state_.readProtected = Has(Bit(1));
        state_.iwdgHardware = !Has(chip_.In(FamilyGroup::ObrAltRoutine, FamilyGroup::ObrReload) ? Bit(8) : Bit(2));
        return ReadProtectionBits(UINT32_MAX);
    }

    bool DecodePecr() {
        state_.readProtected = ByteOf(options_, 0) != kLevel0;
        state_.pcropActive = chip_.HasPecrWithPcrop() && Has(Bit(8));
        state_.iwdgHardware = !Has(Bit(20));
        return ReadProtectionBits(0);
    }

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
        constexpr unsigned kSectorsInRegister = 12;
        state_.readProtected = ByteOf(options_, 1) != kLevel0;
        state_.iwdgHardware = !Has(Bit(5));
        state_.wwdgHardware = chip_.In(FamilyGroup::OptcrExt) && !Has(Bit(4));

        uint32_t secondOptions = UINT32_MAX;
        if (!ReadOptcrBanks() || !ReadOptcrPcrop()) return false;
        if (chip_.protectionBits > kSectorsInRegister
            && !Read(registers_.optionControl2, secondOptions, "2nd Option")) {
            return false;
        }
        // With PcRop the sector bits mean that instead.
        const uint32_t sectors = LowBits(std::min(chip_.protectionBits, kSectorsInRegister)) << kSectorBitsAt;
        state_.writeProtected = !state_.pcropActive && !AllSet(options_ & secondOptions, sectors);
        return true;
    }

    bool ReadOptcrBanks() {
        state_.banks.dualBankMode = chip_.organisation == Organisation::OneOrTwoBanks && !Has(Bit(29));
        if (chip_.organisation != Organisation::TwoBanks || state_.readProtected) return true;

        Package package;
        if (!ReadPackage(0x1FFF7A22, 0x1FFF7BF0, package)) return false;
        state_.banks.dualBank1M = package.flashKb == 1024 && Has(Bit(30)) && !(package.features & Bit(15));
        return true;
    }

    bool ReadOptcrPcrop() {
        if (!chip_.Is(0x452)) {
            state_.pcropActive = chip_.In(FamilyGroup::Optcr) && !chip_.Is(0x411, 0x413) && Has(Bit(31));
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
        state_.readProtected = ByteOf(options_, 0) != kLevel0;
        state_.iwdgHardware = !Has(Bit(16));
        state_.wwdgHardware = !Has(Bit(19));

        const AreaRegisters areas = AreaRegistersOf(chip_);
        const bool hasAreasB = chip_.protectionBits > 2;
        uint32_t endA = 0;
        uint32_t endB = 0;
        if (!ReadOptrBanks() || !ReadPcropArea(areas.pcropA, 'A', endA)) return false;
        state_.pcropRdpSet = endA & kPcropGoesWithRdp;
        if (hasAreasB && !state_.pcropActive && !ReadPcropArea(areas.pcropB, 'B', endB)) return false;

        constexpr const char* kNames[] = {"Wrp1A", "Wrp2A", "Wrp1B", "Wrp2B"};
        for (unsigned i = 0; i < chip_.protectionBits && !state_.writeProtected; ++i) {
            uint32_t area = 0;
            if (!Read(areas.writeProtection.at(i), area, kNames[i])) return false;
            state_.writeProtected = ByteOf(area, 0) <= ByteOf(area, 2);
        }
        return true;
    }

    bool ReadOptrBanks() {
        if (state_.readProtected || !chip_.Is(0x415, 0x461, 0x470)) return true;
        Package package;
        if (!ReadPackage(0x1FFF75E0, 0x1FFF7500, package)) return false;

        // Only the parts with half or a quarter of the die's flash need their pages renumbered.
        const bool dual = Has(chip_.Is(0x470) ? Bit(21) | Bit(22) : Bit(21));
        const uint32_t dieKb = chip_.flashSize / 1_KiB;
        const bool half = dual && package.flashKb == dieKb / 2 && !(package.features & Bit(24));
        const bool quarter = dual && package.flashKb == dieKb / 4 && !(package.features & Bit(25));
        state_.banks = chip_.Is(0x470) ? BankLayout{.dualBank512K = quarter, .dualBankPages1M = half}
                                       : BankLayout{.dualBank512K = half, .dualBank256K = quarter};
        return true;
    }

    bool ReadPcropArea(uint32_t address, char letter, uint32_t& end) {
        const uint32_t offsetBits = LowBits(chip_.Is(0x470) ? 17 : 16);
        uint32_t start = 0;
        if (!Read(address, start, Format("FlashStrtPCRop%c", letter))
            || !Read(address + 4, end, Format("FlashEndPCRop%c", letter))) {
            return false;
        }
        state_.pcropActive = (start & offsetBits) <= (end & offsetBits);
        return true;
    }

    bool DecodeCcr() {
        state_.readProtected = ByteOf(options_, 1) != kLevel0;
        state_.iwdgHardware = !Has(Bit(4));
        state_.iwdg2Hardware = !Has(Bit(5));

        const auto spansAnything = [](uint32_t area) {
            const auto page = [area](unsigned at) { return ByteOf(area, at) + (ByteOf(area, at + 1) != 0 ? 256 : 0); };
            return page(0) <= page(2);
        };
        const auto isPcrop = [&](uint32_t area) {
            state_.pcropRdpSet |= (area & kPcropGoesWithRdp) != 0;
            return spansAnything(area);
        };
        const auto protectsSector = [](uint32_t bits) { return ByteOf(bits, 0) != 0xFF; };
        return InEitherBank(0x52002028, "FlhStrtEndPCRop", isPcrop, state_.pcropActive)
            && InEitherBank(0x52002030, "FlhStrtEndSecur", spansAnything, state_.secureAreaActive)
            && InEitherBank(0x52002038, "Wrp", protectsSector, state_.writeProtected);
    }

    template <typename Test>
    bool InEitherBank(uint32_t firstBankAddress, const char* name, Test test, bool& active) {
        for (uint32_t bank = 0; bank < 2 && !active; ++bank) {
            uint32_t value = 0;
            if (!Read(firstBankAddress + 0x100 * bank, value, Format("%s%u", name, bank + 1))) return false;
            active = test(value);
        }
        return true;
    }

    /// What the factory has written into the chip about this variant of it.
    struct Package {
        uint32_t flashKb = 0;
        uint32_t features = 0;
    };

    bool ReadPackage(uint32_t sizeAddress, uint32_t featuresAddress, Package& package) {
        if (!target_.ReadWord(sizeAddress, package.flashKb)) return LogFailure("Error reading Flash size register.");
        package.flashKb &= 0xFFFF;
        return target_.ReadWord(featuresAddress, package.features) || LogFailure("Error reading Flash register.");
    }

    bool Read(uint32_t address, uint32_t& value, const std::string& name) {
        return target_.Registers().Read(address, value, "Error reading " + name + " register.");
    }

    [[nodiscard]] bool Has(uint32_t bits) const { return AllSet(options_, bits); }

    Target& target_;
    const Chip& chip_;
    const FlashRegisters& registers_;
    uint32_t options_ = 0;
    ProtectionState state_;
};

}  // namespace

bool ReadProtectionState(Target& target) {
    return ProtectionReader(target).Run();
}

}  // namespace kelmora::jtagswd
