/*
 * Keeps byte images of debug-module cells and moves them to and from the chip over the link.
 * Changes made with Put and SetAddress stay in the image until an update or a restore writes them,
 * and Dump replaces the image with what the chip holds. Registers go by id, which Offset turns
 * into a place within the cell for its layout. A cell set does this cell by cell and stops at the
 * first failure.
 */
#include "debug-interface/target/dm_register.h"

#include <algorithm>

#include "debug-interface/link/bivo_link.h"
#include "debug-interface/target/link_access.h"

namespace kelmora::mendo {
namespace {

//                                                 CR1 CSR1 BK1 E,H,L BK2 E,H,L CR2 CSR2 ENFCT
constexpr uint8_t kOffsets[][kDmRegisterCount] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},  //
                                                  {6, 8, 0, 1, 2, 3, 4, 5, 7, 9, 10}};

/// CSR2 comes last, since writing it may release the core.
constexpr struct {
    DmReg id;
    const char* name;
} kRestoreOrder[] = {
    {DmReg::Enfct, "DM_ENFCT"}, {DmReg::Cr1, "DM_CR"},    {DmReg::Csr1, "DM_CSR"},  {DmReg::Bk1E, "DM_BK1E"},
    {DmReg::Bk1H, "DM_BK1H"},   {DmReg::Bk1L, "DM_BK1L"}, {DmReg::Bk2E, "DM_BK2E"}, {DmReg::Bk2H, "DM_BK2H"},
    {DmReg::Bk2L, "DM_BK2L"},   {DmReg::Cr2, "DM_CR2"},   {DmReg::Csr2, "DM_CSR2"},
};

/// Extended, high and low byte.
std::array<DmReg, 3> BytesOf(Comparator comparator) {
    if (comparator == Comparator::Bk1) return {DmReg::Bk1E, DmReg::Bk1H, DmReg::Bk1L};
    return {DmReg::Bk2E, DmReg::Bk2H, DmReg::Bk2L};
}

}  // namespace

// A fresh image has both comparators at 0xFFFFFF and no break condition armed, since only the
// watchdog bit of CR1 is set. The chip is not touched.
cDmRegister::cDmRegister(DmLayout layout, uint32_t base) : layout_(layout), base_(base) {
    Put(DmReg::Cr1, cr1::kWatchdogOff);
    SetAddress(Comparator::Bk1, 0xFFFFFF);
    SetAddress(Comparator::Bk2, 0xFFFFFF);
}

void cDmRegister::Put(DmReg id, uint8_t value, uint8_t mask) {
    image_[static_cast<size_t>(id)] = MergeBits(Get(id), value, mask);
}

uint32_t cDmRegister::Address(Comparator comparator) const {
    uint32_t address = 0;
    for (const DmReg id : BytesOf(comparator)) address = address << 8 | Get(id);
    return address;
}

// The address is split high byte first: 0x0180A4 puts 0x01 in E, 0x80 in H and 0xA4 in L. Bits
// above the lowest 24 are dropped.
void cDmRegister::SetAddress(Comparator comparator, uint32_t address) {
    const auto ids = BytesOf(comparator);
    for (size_t i = 0; i < ids.size(); ++i) Put(ids[i], ByteOf(address, ids.size() - 1 - i));
}

bool cDmRegister::UpdateChipRegister(cBivoLink& link, DmReg id) const {
    const uint32_t address = base_ + Offset(id);
    return WriteByte(link, address, Get(id))
        || LogFailure("Error in cDmRegister::UpdateChipRegister (1 byte to 0x%06x)", address);
}

bool cDmRegister::UpdateChipComparator(cBivoLink& link, Comparator comparator) const {
    return std::ranges::all_of(BytesOf(comparator), [&](DmReg id) { return UpdateChipRegister(link, id); });
}

// The image changes only after the whole read has succeeded, so a failed dump leaves it as it was.
bool cDmRegister::Dump(cBivoLink& link) {
    std::array<uint8_t, kDmRegisterCount> block{};
    if (!link.MemoryRead(base_, block)) {
        return LogFailure("Error in cDmRegister::Dump (%zu bytes from 0x%06x)", block.size(), base_);
    }
    Take(block);
    return true;
}

// The block must hold at least kDmRegisterCount bytes. In the second layout, Cr1 comes from byte 6
// and Bk1E from byte 0.
void cDmRegister::Take(std::span<const uint8_t> block) {
    for (size_t id = 0; id < image_.size(); ++id) image_[id] = block[Offset(static_cast<DmReg>(id))];
}

// A failed write ends the sequence, so CSR2 cannot release the core with the cell half restored.
bool cDmRegister::Restore(cBivoLink& link) const {
    return std::ranges::all_of(kRestoreOrder, [&](const auto& entry) {
        return UpdateChipRegister(link, entry.id) || LogFailure("Error in cDmRegister::Restore %s", entry.name);
    });
}

// Reads the chip, not the image; `stalled` keeps its value when the read fails.
bool cDmRegister::IsStalled(cBivoLink& link, bool& stalled) const {
    uint8_t status = 0;
    if (!ReadByte(link, base_ + Offset(DmReg::Csr2), status)) {
        return LogFailure("Error reading DM_CSR2 in cDmRegister::IsStalled");
    }
    stalled = (status & csr2::kStall) != 0;
    return true;
}

uint32_t cDmRegister::Offset(DmReg id) const {
    return kOffsets[static_cast<size_t>(layout_)][static_cast<size_t>(id)];
}

// A count of 0 still builds one block, for Control. The explicit blocks_() replaces the default
// member initializer, whose cell at address 0 would otherwise come first.
cDmCellSet::cDmCellSet(DmLayout layout, size_t count, std::span<const uint32_t> bases) : count_(count), blocks_() {
    for (const uint32_t base : bases.first(std::max<size_t>(count, 1))) blocks_.emplace_back(layout, base);
}

bool cDmCellSet::DumpAll(cBivoLink& link) {
    return std::ranges::all_of(blocks_, [&](cDmRegister& cell) { return cell.Dump(link); });
}

bool cDmCellSet::RestoreAll(cBivoLink& link) const {
    // Cell 0 releases the core, which must not run past a comparator of another cell that is still to be written.
    return std::ranges::all_of(Blocks().subspan(1), [&](const cDmRegister& cell) { return cell.Restore(link); })
        && blocks_.front().Restore(link);
}

}  // namespace kelmora::mendo
