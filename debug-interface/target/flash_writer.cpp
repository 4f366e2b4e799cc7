#include "debug-interface/target/flash_writer.h"

#include <algorithm>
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

FlashWriter::FlashWriter(cBivoLink& link, const McuDescription& mcu)
    : link_(link),
      programmer_(ParametersOf(mcu), link),
      bytesOnly_(mcu.flash.blockSize == 0 || !mcu.Quirks().blockMode) {}

bool FlashWriter::Write(uint32_t address, std::span<const uint8_t> data) {
    const uint32_t blockSize = programmer_.Parameters().blockSize;
    if (bytesOnly_ || data.size() < blockSize) {
        programmer_.SetTimeout(kByteTimeout);
        return programmer_.ProgNBytesPlenk(address, data) || LogFailure("Error programming block");
    }

    // A block is programmed whole, so the bytes around the range are written back as they are.
    const uint32_t end = address + static_cast<uint32_t>(data.size());
    const uint32_t head = address % blockSize;
    const uint32_t tail = (blockSize - end % blockSize) % blockSize;
    std::vector<uint8_t> blocks(head + data.size() + tail);
    std::ranges::copy(data, blocks.begin() + head);
    return (head == 0 || link_.MemoryRead(address - head, std::span(blocks).first(head)))
        && (tail == 0 || link_.MemoryRead(end, std::span(blocks).last(tail)))  //
        && WriteBlocks(address - head, blocks);
}

bool FlashWriter::WriteBlocks(uint32_t address, std::span<const uint8_t> data) {
    const ProgParameters& parameters = programmer_.Parameters();
    const size_t bothBuffers = size_t{2} * parameters.blocksPerBuffer * parameters.blockSize;
    const bool worthMonitor = !parameters.monitorFile.empty() && bothBuffers != 0
        && data.size() / parameters.blockSize > kMostBlocksWithoutMonitor;
    const size_t burst = worthMonitor ? data.size() - data.size() % bothBuffers : 0;

    if (burst != 0 && !programmer_.ProgramWithMonitor(address, data.first(burst))) {
        return LogFailure("Error programming in burst mode");
    }
    return programmer_.ProgNBlockPlenk(address + static_cast<uint32_t>(burst), data.subspan(burst))
        || LogFailure("Error programming block");
}

}  // namespace kelmora::mendo
