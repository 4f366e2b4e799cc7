#include "plugin-jtagswd/flash/erase.h"

#include "plugin-jtagswd/flash/flash_bank.h"
#include "plugin-jtagswd/routines/parameters.h"

namespace kelmora::jtagswd {
namespace {

using namespace std::chrono_literals;

// Control bits. Where the families differ, one word carries the bits of them all, and each chip ignores the others'.
constexpr uint32_t kEraseOne = Bit(1);
constexpr uint32_t kEraseAll = Bit(2) | Bit(15);
constexpr uint32_t kStartPage = Bit(6);
constexpr uint32_t kStartSector = Bit(16);
constexpr unsigned kSectorNumberAt = 3;

namespace ccr {
constexpr uint32_t kEraseSector = Bit(2);
constexpr uint32_t kEraseBank = Bit(3);
constexpr uint32_t kWidest = Bit(4) | Bit(5);
constexpr uint32_t kStart = Bit(7);
constexpr unsigned kSectorNumberAt = 8;
constexpr uint32_t kSectorsInBank = 8;
}  // namespace ccr

/// An erase is chosen by one write to the control register, and started by another.
struct EraseCommand {
    uint32_t choice;
    uint32_t startBits;
};

uint32_t StartWord(Target& target, const EraseCommand& command) {
    const uint32_t parallelism = target.Loader().Parallelism();
    const uint32_t width = parallelism == 16 ? Bit(8) : parallelism == 32 ? Bit(9) : 0;
    return command.choice | command.startBits | width;
}

EraseCommand SectorCommand(const Chip& chip, const BankLayout& banks, uint32_t index) {
    switch (FamilyOf(chip).erase) {
        case EraseScheme::Banked:
            return {ccr::kEraseSector | ccr::kWidest | index % ccr::kSectorsInBank << ccr::kSectorNumberAt,
                    ccr::kStart};
        case EraseScheme::Numbered:
            return {kEraseOne | SectorNumber(chip, banks, index) << kSectorNumberAt, kStartSector};
        default: return {kEraseOne, kStartPage | kStartSector};
    }
}

bool IsInSecondBank(const DeviceSettings& device, uint32_t index) {
    if (FamilyOf(device.chip).erase == EraseScheme::Banked) return index >= ccr::kSectorsInBank;
    return device.registers.secondBankKey != 0 && index >= kSecondBankPage;
}

bool Conclude(FlashBank& bank, const char* kind, bool signalsEnd) {
    return bank.RequireFinished(Format("Timeout %s Erasing device.", kind))
        && (!signalsEnd || bank.AcknowledgeEnd(Format("Error %s Erasing device: bit EOP not set.", kind)))
        && bank.WriteControl(0);
}

}  // namespace

bool EraseSector(Target& target, uint32_t index) {
    const DeviceSettings& device = target.device;
    const Chip& chip = device.chip;
    const Family& family = FamilyOf(chip);
    const bool addressed = family.erase == EraseScheme::AddressedPages;
    const EraseCommand command = SectorCommand(chip, target.protection.banks, index);
    FlashBank bank(target.Registers(), chip,
                   IsInSecondBank(device, index) ? family.secondBank : FlashBank::FirstOf(device));

    return target.Unlock() && bank.RequireIdle() && bank.ClearFlags("CCR") && bank.WriteControl(command.choice)
        && (!addressed || bank.WriteAddress(KELMORA_FLASH_START + index * chip.eraseUnit))
        && bank.WriteControl(StartWord(target, command)) && bank.Await(10s) && bank.RequireWritable()
        && Conclude(bank, "Sector", addressed);
}

bool MassErase(Target& target) {
    const Chip& chip = target.device.chip;
    const Family& family = FamilyOf(chip);
    const bool banked = family.erase == EraseScheme::Banked;
    const EraseCommand command = banked ? EraseCommand{ccr::kEraseBank | ccr::kWidest, ccr::kStart}
                                        : EraseCommand{kEraseAll, kStartPage | kStartSector};
    const auto erase = [&](FlashBank& bank, const char* clearRegister, platform::Duration timeout) {
        return bank.RequireIdle() && bank.ClearFlags(clearRegister) && bank.WriteControl(command.choice)
            && bank.WriteControl(StartWord(target, command)) && bank.Await(timeout);
    };

    FlashBank first(target.Registers(), chip, FlashBank::FirstOf(target.device));
    FlashBank second(target.Registers(), chip, family.secondBank, "2");
    // Write protection in the second bank is left to the blank check that follows every erase.
    return target.Unlock() && erase(first, "CCR1", 40s) && first.RequireWritable()
        && Conclude(first, "Mass", family.erase == EraseScheme::AddressedPages)
        && (target.device.registers.secondBankKey == 0
            || (erase(second, "CCR2", 30s) && Conclude(second, "Mass", !banked)));
}

}  // namespace kelmora::jtagswd
