/*
 * Answers messages that carry a ten-byte header and, for a write, the data behind it, with numbers
 * in big-endian order. Serve checks the message and makes one ReadWord or WriteWord call per
 * element. Those look at the fixed version words first, then offer the address to the wire
 * controller, and leave the rest to words_, where an address that was not written reads as 0.
 */
#include "simulator/ombrel/host_interface.h"

namespace kelmora::sim::ombrel {
namespace {

enum Opcode : uint8_t { kRead = 1, kWrite = 2, kReadWithStatus = 4 };
enum SizeCode : uint8_t { kBytes = 1, kWords = 2, kWide = 3 };

// Opcode, size code, address and count: 1 + 1 + 4 + 4 bytes.
constexpr uint32_t kRequestSize = 10;
constexpr uint32_t kLargestAnswer = 65535;
constexpr uint32_t kWideSize = 18;
constexpr uint32_t kVersionWord = 0x3800;
constexpr uint32_t kVersionBlock = 0x10000, kVersionBlockSize = 8;

// Zero stands for an unknown size code, which Serve does not answer.
uint32_t ElementSize(uint8_t sizeCode) {
    switch (sizeCode) {
        case kBytes: return 1;
        case kWords: return 2;
        case kWide: return kWideSize;
        default: return 0;
    }
}

void PutWord(std::vector<uint8_t>& bytes, uint16_t word) {
    bytes.push_back(static_cast<uint8_t>(word >> 8));
    bytes.push_back(static_cast<uint8_t>(word));
}

}  // namespace

HostInterface::HostInterface(const netlist::Design& design, uint16_t version, uint16_t status, WireLine line)
    : design_(design), version_(version), status_(status), controller_(design, std::move(line)) {}

// Cannot be const: reading the controller's status moves its running job on.
uint16_t HostInterface::ReadWord(uint32_t address) {
    if (address == kVersionWord) return version_;
    // One comparison checks both ends, because the unsigned subtraction wraps for a lower address:
    // 0xFFFF becomes 0xFFFFFFFF and falls outside.
    if (address - kVersionBlock < kVersionBlockSize) {
        const std::array<uint16_t, kVersionBlockSize> block{static_cast<uint16_t>(design_.kind),
                                                            design_.version,
                                                            design_.revision,
                                                            design_.mcuType,
                                                            design_.mcuIdent,
                                                            design_.pgNet,
                                                            design_.evolNet,
                                                            0};
        return block[address - kVersionBlock];
    }
    if (const auto value = controller_.Read(address)) return *value;
    const auto found = words_.find(address);
    return found == words_.end() ? 0 : found->second;
}

void HostInterface::WriteWord(uint32_t address, uint16_t value) {
    // Writes to the version words are dropped, and the host gets the same answer as for others.
    if (address == kVersionWord || address - kVersionBlock < kVersionBlockSize) return;
    if (!controller_.Write(address, value)) words_[address] = value;
}

std::optional<std::vector<uint8_t>> HostInterface::Serve(std::span<const uint8_t> message) {
    if (message.size() < kRequestSize) return std::nullopt;
    const uint8_t opcode = message[0];
    const uint8_t sizeCode = message[1];
    const uint32_t address = netlist::LoadBig(&message[2], 4);
    const uint32_t count = netlist::LoadBig(&message[6], 4);
    const uint32_t size = ElementSize(sizeCode);
    // The plain read carries no status word even in version 3, so a reported problem does not
    // blank its data either.
    const bool withStatus = version_ == 3 && opcode != kRead;
    // A version-3 interface refuses the access as a whole when it reports a problem.
    const bool refused = withStatus && status_ != 0;
    // Byte elements are filled up to an even length: 3 bytes take 4, both in an answer and in a
    // write.
    const uint32_t pad = sizeCode == kBytes ? count % 2 : 0;
    if (size == 0) return std::nullopt;

    std::vector<uint8_t> answer{opcode, sizeCode};
    if (opcode == kRead || (opcode == kReadWithStatus && version_ == 3)) {
        // The answer must fit in one transfer.
        const uint64_t length = 2 + uint64_t{count} * size + pad + (withStatus ? 2 : 0);
        // With a status word, 32765 words make 65534 bytes and pass, while 32766 do not. The sum
        // has 64 bits so that a huge count cannot wrap to a small length.
        if (message.size() != kRequestSize || length > kLargestAnswer) return std::nullopt;
        for (uint32_t i = 0; i < count; ++i) {
            if (sizeCode == kWide) {
                answer.resize(answer.size() + kWideSize);  // The trace memory behind them holds nothing.
                continue;
            }
            // A refused read keeps its full length but holds zeros, and leaves the controller
            // untouched.
            const uint16_t word = refused ? 0 : ReadWord(address + i);
            if (sizeCode == kWords)
                PutWord(answer, word);
            else
                answer.push_back(static_cast<uint8_t>(word));
        }
        if (pad) answer.push_back(0);
    } else if (opcode == kWrite) {
        if (sizeCode == kWide || message.size() != kRequestSize + uint64_t{count} * size + pad) return std::nullopt;
        // A refused write must still have the right length; it changes nothing and its answer
        // carries the status.
        for (uint32_t i = 0; i < count && !refused; ++i) {
            const uint8_t* element = &message[kRequestSize + i * size];
            // The address goes up by one per element whatever the size, and a byte element clears
            // the high half of its word.
            WriteWord(address + i, static_cast<uint16_t>(size == 2 ? element[0] << 8 | element[1] : element[0]));
        }
    } else {
        return std::nullopt;
    }
    if (withStatus) PutWord(answer, status_);
    return answer;
}

}  // namespace kelmora::sim::ombrel
