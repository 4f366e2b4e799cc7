#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelmora::mendo {

class cBivoLink;

/// The registers of a debug-module cell, by id.
enum class DmReg : uint8_t { Cr1, Csr1, Bk1E, Bk1H, Bk1L, Bk2E, Bk2H, Bk2L, Cr2, Csr2, Enfct };
constexpr size_t kDmRegisterCount = 11;

/// Where those registers lie within a cell.
enum class DmLayout { First, Second };

enum class Comparator { Bk1, Bk2 };

namespace cr1 {
constexpr uint8_t kCondition = 0x3E;
constexpr uint8_t kFetchAtEither = 0x28;  ///< The condition of an execution breakpoint.
constexpr uint8_t kWatchdogOff = 0x80;
}  // namespace cr1

namespace csr1 {
constexpr uint8_t kStopped = 0x01;
constexpr uint8_t kBk1Hit = 0x02;
constexpr uint8_t kBk2Hit = 0x04;
constexpr uint8_t kReset = 0x10;
constexpr uint8_t kStepped = 0x20;
constexpr uint8_t kStepEnable = 0x40;
}  // namespace csr1

namespace csr2 {
constexpr uint8_t kTrapped = 0x01;  ///< As read.
constexpr uint8_t kFlush = 0x01;    ///< As written.
constexpr uint8_t kExternalBreak = 0x02;
constexpr uint8_t kStall = 0x08;
constexpr uint8_t kSoftwareBreak = 0x10;
constexpr uint8_t kSoftwareBreakEnable = 0x20;
constexpr uint8_t kMonitor = 0x80;
}  // namespace csr2

/// Our image of one debug-module cell. Only the operations that take the link touch the chip.
class cDmRegister {
public:
    cDmRegister(DmLayout layout, uint32_t base);

    /// The same cell with a fresh image, to work on without disturbing this one.
    [[nodiscard]] cDmRegister WorkingCopy() const { return {layout_, base_}; }
    [[nodiscard]] uint32_t Base() const { return base_; }
    /// Where register `id` lies in the chip.
    [[nodiscard]] uint32_t AddressOf(DmReg id) const { return base_ + Offset(id); }

    [[nodiscard]] uint8_t Get(DmReg id) const { return image_[static_cast<size_t>(id)]; }
    [[nodiscard]] bool Has(DmReg id, uint8_t bits) const { return (Get(id) & bits) != 0; }
    void Put(DmReg id, uint8_t value, uint8_t mask = 0xFF);
    void Set(DmReg id, uint8_t bits) { Put(id, 0xFF, bits); }
    void Clear(DmReg id, uint8_t bits) { Put(id, 0, bits); }

    [[nodiscard]] uint32_t Address(Comparator comparator) const;
    void SetAddress(Comparator comparator, uint32_t address);

    [[nodiscard]] bool UpdateChipRegister(cBivoLink& link, DmReg id) const;
    [[nodiscard]] bool UpdateChipComparator(cBivoLink& link, Comparator comparator) const;
    [[nodiscard]] bool Dump(cBivoLink& link);
    /// The image from the cell's bytes, as `Dump` reads them.
    void Take(std::span<const uint8_t> block);
    [[nodiscard]] bool Restore(cBivoLink& link) const;
    [[nodiscard]] bool IsStalled(cBivoLink& link, bool& stalled) const;

private:
    [[nodiscard]] uint32_t Offset(DmReg id) const;

    DmLayout layout_;
    uint32_t base_;
    std::array<uint8_t, kDmRegisterCount> image_{};
};

/// The cells of the selected MCU.
class cDmCellSet {
public:
    cDmCellSet() = default;

    /// `bases` holds at least one address, even for a count of 0.
    cDmCellSet(DmLayout layout, size_t count, std::span<const uint32_t> bases);

    /// The number of cells that have comparators.
    [[nodiscard]] size_t Count() const { return count_; }
    [[nodiscard]] cDmRegister& operator[](size_t index) { return blocks_[index]; }

    /// The registers that stall and release the core: those of cell 0, which even an MCU without cells has.
    [[nodiscard]] cDmRegister& Control() { return blocks_.front(); }
    [[nodiscard]] std::span<const cDmRegister> Blocks() const { return blocks_; }

    [[nodiscard]] bool DumpAll(cBivoLink& link);
    [[nodiscard]] bool RestoreAll(cBivoLink& link) const;

private:
    size_t count_ = 0;
    std::vector<cDmRegister> blocks_{cDmRegister(DmLayout::First, 0)};
};

}  // namespace kelmora::mendo
