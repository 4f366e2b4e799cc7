#include "plugin-jtagswd/entries/option_view.h"

#include <algorithm>
#include <utility>

namespace kelmora::jtagswd {
namespace {

using Cells = std::vector<OptionView::Cell>;

constexpr uint32_t kTwoBankOptcr = 0x40023C14;

Cells TwoBankCells() {
    return {{0x40023C14, 0, 0x03}, {0x40023C15, 1, 0}, {0x40023C16, 2, 0},
            {0x40023C17, 3, 0x30}, {0x40023C20, 6, 0}, {0x40023C21, 7, 0xF0}};
}

Cells OptcrCells(const Chip& chip) {
    const auto [lowOnes, highOnes] = chip.quirks.optionOnes;
    return {{0x1FFFC000, 0, lowOnes}, {0x1FFFC001, 1, 0}, {0x1FFFC008, 2, 0}, {0x1FFFC009, 3, highOnes}};
}

Cells OptcrExtCells(const Chip& chip) {
    const auto [lowOnes, highOnes] = chip.quirks.optionOnes;
    return {{0x1FFF0000, 0, lowOnes}, {0x1FFF0001, 1, 0},    {0x1FFF0008, 2, 0}, {0x1FFF0009, 3, highOnes},
            {0x1FFF0010, 4, 0},       {0x1FFF0011, 5, 0},    {0x1FFF0018, 6, 0}, {0x1FFF0019, 7, 0},
            {0x1FFF0020, 8, 0},       {0x1FFF0028, 11, 0x7F}};
}

Cells PecrCells() {
    Cells cells;
    for (uint32_t byte = 0; byte < 12; ++byte) cells.push_back({0x1FF80000 + byte / 2 * 4 + byte % 2, byte, 0});
    return cells;
}

}  // namespace

OptionView::OptionView(std::vector<uint32_t> registers, std::vector<Cell> cells)
    : registers_(std::move(registers)), cells_(std::move(cells)) {
    std::erase_if(cells_, [this](const Cell& cell) { return cell.byte >= 4 * registers_.size(); });
}

std::optional<OptionView> OptionView::ForReading(const Target& target) {
    const DeviceSettings& device = target.device;
    if (device.chip.organisation == Organisation::TwoBanks) {
        std::vector<uint32_t> registers{kTwoBankOptcr};
        if (device.optionByteCount > 4) registers.push_back(kTwoBankOptcr + 4);
        return OptionView(std::move(registers), TwoBankCells());
    }
    if (FamilyOf(device.chip).pcropHidesOptions && target.protection.pcropActive) {
        std::vector<uint32_t> registers{device.registers.options, device.registers.writeProtection[0]};
        if (device.chip.protectionBits > 32) registers.push_back(device.registers.writeProtection[1]);
        return OptionView(std::move(registers), PecrCells());
    }
    return std::nullopt;
}

std::optional<OptionView> OptionView::ForVerifying(const Target& target) {
    const Chip& chip = target.device.chip;
    const Family& family = FamilyOf(chip);
    const FlashRegisters& flash = target.device.registers;
    if (auto view = ForReading(target)) {
        view->reloadFirst_ = family.showsLastReload;
        return view;
    }

    // Read protection closes the option memory of these chips at once.
    if (family.optionControlWords == 0 || !target.requests.readProtection) return std::nullopt;
    if (family.optionControlWords == 1) return OptionView({flash.options}, OptcrCells(chip));
    std::vector<uint32_t> registers{flash.options, flash.optionControl2};
    if (chip.quirks.pcrop == Pcrop::SectorRegister) registers.push_back(flash.optionControl3);
    return OptionView(std::move(registers), OptcrExtCells(chip));
}

bool OptionView::Shows(uint32_t address) const {
    return std::ranges::count(cells_, address, &Cell::address) != 0;
}

bool OptionView::Read(Target& target, uint32_t address, uint8_t& byte) {
    if (bytes_.empty() && !ReadRegisters(target)) return false;
    const Cell& cell = *std::ranges::find(cells_, address, &Cell::address);
    byte = bytes_[cell.byte] | cell.fixedOnes;
    return true;
}

bool OptionView::ReadRegisters(Target& target) {
    if (reloadFirst_) {
        // With the request standing, the tool would not be opened again after the reload.
        if (!target.requests.chipProtection) target.requests.readProtection = false;
        if (!target.ResetDevice()) return false;
    }
    std::vector<uint8_t> bytes(4 * registers_.size());
    for (size_t i = 0; i < registers_.size(); ++i) {
        if (target.ReadData(registers_[i], ByteSpan(bytes).subspan(4 * i, 4)) != ReadStatus::Ok) return false;
    }
    bytes_ = std::move(bytes);
    return true;
}

}  // namespace kelmora::jtagswd
