/*
 * Renders bytes as Intel HEX text: data records of up to 16 bytes, an upper-address record
 * wherever the high 16 bits change, and an end record.
 */
#include "tests/support/intel_hex.h"

#include <algorithm>

#include "platform/text.h"

namespace kelmora::test {
namespace {

std::string Record(uint8_t type, uint32_t offset, std::span<const uint8_t> data) {
    unsigned sum = static_cast<unsigned>(data.size()) + (offset >> 8 & 0xFF) + (offset & 0xFF) + type;
    std::string line = Format(":%02zX%04X%02X", data.size(), offset & 0xFFFF, type);
    for (const uint8_t byte : data) {
        line += Format("%02X", byte);
        sum += byte;
    }
    // The outer mask turns 0x100 into 00 when the sum's low byte is 0. The end record sums to 1,
    // giving ":00000001FF".
    return line + Format("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

}  // namespace

std::string IntelHex(uint32_t address, std::span<const uint8_t> bytes) {
    std::string text;
    // No 16-bit upper half equals this, so even address 0 starts with an upper-address record.
    uint32_t upper = 0xFFFFFFFF;
    for (size_t at = 0; at < bytes.size(); at += 16) {
        const uint32_t where = address + static_cast<uint32_t>(at);
        if (where >> 16 != upper) {
            upper = where >> 16;
            const uint8_t segment[] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
            text += Record(4, 0, segment);
        }
        text += Record(0, where, bytes.subspan(at, std::min<size_t>(16, bytes.size() - at)));
    }
    return text + Record(1, 0, {});
}

}  // namespace kelmora::test
