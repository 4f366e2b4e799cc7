/*
 * Writes a byte range to flash by one of three routes. Write sends short ranges and byte-only
 * chips to byte programming, and otherwise widens the range to whole blocks. WriteBlocks gives the
 * bulk of a long run to Burst, which has a monitor program it on the core, and leaves the rest to
 * block programming. Burst changes the comparators on the chip meanwhile and puts them back from
 * its own copies of the cells.
 */
#include "debug-interface/target/flash_writer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "debug-interface/target/link_access.h"

namespace kelmora::mendo {
namespace {

constexpr size_t kMostBlocksWithoutMonitor = 16;
constexpr std::chrono::seconds kByteTimeout{3};

ProgParameters ParametersOf(const McuDescription& mcu) {
    ProgParameters parameters;
    parameters.blockSize = mcu.flash.blockSize;
    parameters.cr2Address = mcu.fcsrAddress;
    parameters.iapsrAddress = mcu.iapsrAddress;
    parameters.hasNcr2 = mcu.Controller().hasNcr2;
    parameters.startUpRegister = mcu.Controller().startUpRegister;
    parameters.monitorFile = mcu.flash.bootCode;
    parameters.monitorAddress = mcu.flash.bootCodeEntry;
    parameters.blocksPerBuffer = mcu.flash.progBufSize;
    parameters.bufferAddress = mcu.flash.progBufAddr;
    return parameters;
}

}  // namespace

// A block size of 0 forces byte programming, which keeps Write from dividing by it.
FlashWriter::FlashWriter(cBivoLink& link, const McuDescription& mcu, cDmCellSet& cells, AbortPoll abortPoll)
    : link_(link),
      cells_(cells),
      programmer_(ParametersOf(mcu), link, std::move(abortPoll)),
      bytesOnly_(mcu.flash.blockSize == 0 || !mcu.Quirks().blockMode) {}

bool FlashWriter::Write(uint32_t address, std::span<const uint8_t> data) {
    const uint32_t blockSize = programmer_.Parameters().blockSize;
    // With at least one block of data, a partial head and a partial tail lie in different blocks,
    // so the pieces cut off below cannot overlap.
    if (bytesOnly_ || data.size() < blockSize) {
        programmer_.SetTimeout(kByteTimeout);
        return programmer_.ProgNBytesPlenk(address, data) || LogFailure("Error programming block");
    }

    // A block is programmed whole, so the bytes around the range are written back as they are. Only the blocks that
    // hold them are copied.
    const uint32_t end = address + static_cast<uint32_t>(data.size());
    // With 128-byte blocks, 300 bytes at 0x8050 give head 80 and, as they end at 0x817C, tail 4.
    // The first block takes 48 bytes of data, the last 124, and the 128 between need no padding:
    // three blocks from 0x8000.
    const uint32_t head = address % blockSize;
    const uint32_t tail = (blockSize - end % blockSize) % blockSize;
    std::vector<uint8_t> first(head == 0 ? 0 : blockSize), last(tail == 0 ? 0 : blockSize);
    const size_t inFirst = first.empty() ? 0 : blockSize - head;
    const size_t inLast = last.empty() ? 0 : blockSize - tail;
    std::ranges::copy(data.first(inFirst), first.begin() + head);
    std::ranges::copy(data.last(inLast), last.begin());
    const BlockRun run(first, data.subspan(inFirst, data.size() - inFirst - inLast), last);
    // Both margins are read before any programming, so a failed read leaves the flash unchanged.
    return (head == 0 || link_.MemoryRead(address - head, std::span(first).first(head)))
        && (tail == 0 || link_.MemoryRead(end, std::span(last).last(tail)))  //
        && WriteBlocks(address - head, run);
}

bool FlashWriter::WriteBlocks(uint32_t address, const BlockRun& data) {
    const ProgParameters& parameters = programmer_.Parameters();
    const size_t bothBuffers = size_t{2} * parameters.blocksPerBuffer * parameters.blockSize;
    const bool worthMonitor = !parameters.monitorFile.empty() && bothBuffers != 0
        && data.size() / parameters.blockSize > kMostBlocksWithoutMonitor;
    // The burst fills both buffers a whole number of times: with 128-byte blocks and 2 per buffer,
    // 19 blocks (2432 bytes) give a burst of 2048 and leave 3 blocks. A run shorter than both
    // buffers gives 0.
    const size_t burst = worthMonitor ? data.size() - data.size() % bothBuffers : 0;

    if (burst != 0 && !Burst(address, data.Sub(0, burst))) return LogFailure("Error programming in burst mode");
    return programmer_.ProgNBlockPlenk(address + static_cast<uint32_t>(burst), data.Sub(burst, data.size() - burst))
        || LogFailure("Error programming block");
}

/// The monitor must run freely: a comparator that matches its code would stall it at once. The programmer keeps it
/// from stepping; the comparators are disarmed here, and armed again once the core is stalled after the burst.
bool FlashWriter::Burst(uint32_t address, const BlockRun& data) {
    std::vector<cDmRegister> cells;
    // Working copies leave the set's own images alone. Cell 0 is included even without
    // comparators, since the programmer needs its CSR1 and CSR2.
    for (size_t i = 0; i < std::max<size_t>(cells_.Count(), 1); ++i) cells.push_back(cells_[i].WorkingCopy());
    if (!DumpTogether(cells)) return false;

    const cDmRegister& control = cells.front();
    const CoreControl core{control.Get(DmReg::Csr1), control.Get(DmReg::Csr2), control.AddressOf(DmReg::Csr1)};
    const auto arm = [&](bool armed) {
        bool written = true;
        for (size_t i = 0; i < cells_.Count(); ++i) {
            if (!cells[i].Has(DmReg::Cr1, cr1::kCondition)) continue;
            // Only this copy loses its condition; cells[i] keeps it for arming again.
            cDmRegister cell = cells[i];
            if (!armed) cell.Clear(DmReg::Cr1, cr1::kCondition);
            // The write stands before `written`, so a failure on one cell does not skip the next
            // ones.
            written = cell.UpdateChipRegister(link_, DmReg::Cr1) && written;
        }
        return written;
    };
    const bool programmed = (arm(false) || LogFailure("Failed disarming the comparators for the flash monitor"))
        && programmer_.ProgramWithMonitor(address, data, core);
    // Arming stands first, so it is tried even when disarming or programming has failed.
    return (arm(true) || LogFailure("Failed arming the comparators again after the flash monitor")) && programmed;
}

/// Cells that lie close together are read in one go.
bool FlashWriter::DumpTogether(std::span<cDmRegister> cells) {
    constexpr uint32_t kMostBetween = 16;
    bool close = true;
    // Each cell must start 11 to 27 bytes after the one before. Bases 0x100 and 0x110 qualify and
    // take one read of 27 bytes; a lone cell qualifies too.
    for (size_t i = 1; i < cells.size(); ++i) {
        close = close && cells[i].Base() >= cells[i - 1].Base() + kDmRegisterCount
            && cells[i].Base() <= cells[i - 1].Base() + kDmRegisterCount + kMostBetween;
    }
    if (!close) return std::ranges::all_of(cells, [&](cDmRegister& cell) { return cell.Dump(link_); });

    const uint32_t first = cells.front().Base();
    std::vector<uint8_t> block(cells.back().Base() + kDmRegisterCount - first);
    if (!link_.MemoryRead(first, block))
        return LogFailure("Error reading the debug module (%zu bytes from 0x%06x)", block.size(), first);
    for (cDmRegister& cell : cells) cell.Take(std::span(block).subspan(cell.Base() - first, kDmRegisterCount));
    return true;
}

}  // namespace kelmora::mendo
