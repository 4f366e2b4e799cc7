#include "tests/gui/program/program_fixture.h"

#include "platform/text.h"

namespace kelmora::test {

std::string ProgramTest::HexFile(const std::string& name, uint32_t address, const Bytes& bytes) const {
    const auto record = [](uint32_t type, uint32_t at, const Bytes& data) {
        unsigned sum = static_cast<unsigned>(data.size()) + (at >> 8 & 0xFF) + (at & 0xFF) + type;
        std::string line = Format(":%02zX%04X%02X", data.size(), at & 0xFFFF, type);
        for (const uint8_t byte : data) {
            line += Format("%02X", byte);
            sum += byte;
        }
        return line + Format("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    };
    std::string text;
    uint32_t upper = 0xFFFFFFFF;
    for (size_t at = 0; at < bytes.size(); at += 16) {
        const uint32_t where = address + static_cast<uint32_t>(at);
        if (where >> 16 != upper) {
            upper = where >> 16;
            text += record(4, 0, {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)});
        }
        const auto from = bytes.begin() + static_cast<ptrdiff_t>(at);
        text += record(0, where, Bytes(from, from + static_cast<ptrdiff_t>(std::min<size_t>(16, bytes.size() - at))));
    }
    return files.Write(name, text + ":00000001FF\n");
}

}  // namespace kelmora::test
