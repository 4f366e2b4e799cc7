#include "tests/simulator/ombrel_rig.h"

#include <sstream>

#include "tests/simulator/netlist_decipher.h"

namespace kelmora::test {
namespace {

constexpr unsigned kTimeoutMs = 3000;
constexpr uint32_t kChunk = 65535;

uint16_t Swapped(uint16_t word) {
    return static_cast<uint16_t>(word << 8 | word >> 8);
}

void Put(Bytes& bytes, uint32_t value, int size) {
    for (int shift = 8 * size; shift > 0;) bytes.push_back(static_cast<uint8_t>(value >> (shift -= 8)));
}

}  // namespace

OmbrelRig::OmbrelRig() {
    EXPECT_TRUE(library_) << library_.Error();
}

void OmbrelRig::Open() {
    Close();
    ASSERT_EQ(Bind<decltype(libusb_init)>("libusb_init")(&context_), 0);
    libusb_device** list = nullptr;
    ASSERT_GT(Bind<decltype(libusb_get_device_list)>("libusb_get_device_list")(context_, &list), 0);
    ASSERT_EQ(Bind<decltype(libusb_open)>("libusb_open")(list[0], &handle_), 0);
    Bind<decltype(libusb_free_device_list)>("libusb_free_device_list")(list, 1);
}

void OmbrelRig::Close() {
    if (handle_) Bind<decltype(libusb_close)>("libusb_close")(handle_);
    if (context_) Bind<decltype(libusb_exit)>("libusb_exit")(context_);
    handle_ = nullptr;
    context_ = nullptr;
}

Bytes OmbrelRig::Ask(uint8_t request, uint16_t value, uint16_t index, uint16_t length) {
    Bytes answer(length);
    const int got = Bind<decltype(libusb_control_transfer)>("libusb_control_transfer")(
        handle_, 0xC0, request, Swapped(value), Swapped(index), answer.data(), length, kTimeoutMs);
    answer.resize(static_cast<size_t>(std::max(got, 0)));
    return answer;
}

uint8_t OmbrelRig::Tell(uint8_t request, uint16_t value, uint16_t index, Bytes data) {
    const auto transfer = Bind<decltype(libusb_control_transfer)>("libusb_control_transfer");
    const auto length = static_cast<uint16_t>(data.size());
    EXPECT_EQ(transfer(handle_, 0x40, request, Swapped(value), Swapped(index), data.data(), length, kTimeoutMs),
              length);
    return Ask(request, value, index).at(0);
}

bool OmbrelRig::Send(Bytes bytes) {
    int done = 0;
    const auto transfer = Bind<decltype(libusb_bulk_transfer)>("libusb_bulk_transfer");
    return transfer(handle_, kBulkOut, bytes.data(), static_cast<int>(bytes.size()), &done, kTimeoutMs) == 0
        && done == static_cast<int>(bytes.size());
}

std::optional<Bytes> OmbrelRig::Receive(int length) {
    Bytes answer(static_cast<size_t>(length));
    int done = 0;
    const auto transfer = Bind<decltype(libusb_bulk_transfer)>("libusb_bulk_transfer");
    if (transfer(handle_, kBulkIn, answer.data(), length, &done, kTimeoutMs) != 0) return std::nullopt;
    answer.resize(static_cast<size_t>(done));
    return answer;
}

uint8_t OmbrelRig::Load(const Path& netlist, size_t clocks) {
    Bytes file = ReadBytes(netlist);
    Bytes stream(file.begin() + 1, file.end());
    if (file.at(0) == 1) DecipherNetlist(ShippedNetlistKey(), stream);
    EXPECT_EQ(Status(kArmLoad), 0);
    for (size_t at = 0; at < stream.size(); at += kChunk) {
        EXPECT_TRUE(Send(Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + kChunk))));
    }
    EXPECT_TRUE(Send(Bytes(clocks)));
    return Status(kLoadStat);
}

void OmbrelRig::ClockAndFollow(uint8_t postDivider) {
    Bytes image(112);
    for (const auto& [at, value] : {std::pair{5, 0xFC},
                                    {6, 0x30},
                                    {92, 0x03},
                                    {52, 0x07},
                                    {77, 0x11},
                                    {53, 0x54},
                                    {84, 0x0C},
                                    {85, 0xBB},
                                    {88, 0x0C},
                                    {89, 0xBB},
                                    {93, 0xBB},
                                    {16, 0x01}}) {
        image[at] = static_cast<uint8_t>(value);
    }
    image[81] = postDivider;
    EXPECT_EQ(Tell(kWriteSpi, 2, 1, {0x00}), 0);
    EXPECT_EQ(Tell(kWriteSpi, 2, 1, {0x80}), 0);
    EXPECT_EQ(Tell(kWriteI2c, 0, 1, image), 0);
    EXPECT_EQ(Tell(kWriteSpi, 2, 1, {0x10}), 0);

    const uint8_t follower = Ask(kReadSpi, 4, 1, 3).at(2);
    EXPECT_EQ(Tell(kWriteSpi, 4, 1, {static_cast<uint8_t>((follower & ~0x0C) | 0x04)}), 0);
}

void OmbrelRig::BringUp(const Path& netlist) {
    ASSERT_EQ(Load(netlist), 9);
    ClockAndFollow();
    ASSERT_EQ(Status(kConfChan1, 1), 0);
    ASSERT_TRUE(WriteWords(0x10FFF, {1}));
}

std::optional<OmbrelRig::Words> OmbrelRig::ReadWords(uint32_t address, uint32_t count) {
    const uint8_t opcode = hostInterface == 3 ? 4 : 1;
    Bytes request{opcode, 2};
    Put(request, address, 4);
    Put(request, count, 4);
    const int header = hostInterface == 3 ? 4 : 2;
    const auto answer = Send(request) ? Receive(header + 2 * static_cast<int>(count)) : std::nullopt;
    if (!answer || answer->size() != header + 2 * count || (*answer)[0] != opcode || (*answer)[1] != 2) {
        return std::nullopt;
    }
    if (hostInterface == 3 && (answer->at(2 + 2 * count) != 0 || answer->at(3 + 2 * count) != 0)) return std::nullopt;
    Words words(count);
    for (uint32_t i = 0; i < count; ++i)
        words[i] = static_cast<uint16_t>((*answer)[2 + 2 * i] << 8 | (*answer)[3 + 2 * i]);
    return words;
}

bool OmbrelRig::WriteWords(uint32_t address, const Words& words) {
    Bytes request{2, 2};
    Put(request, address, 4);
    Put(request, static_cast<uint32_t>(words.size()), 4);
    for (const uint16_t word : words) Put(request, word, 2);
    const int expected = hostInterface == 3 ? 4 : 2;
    const auto answer = Send(request) ? Receive(expected) : std::nullopt;
    return answer && answer->size() == static_cast<size_t>(expected) && (*answer)[0] == 2;
}

uint16_t OmbrelRig::Command(uint16_t command, uint32_t address, const Bytes& bytes, uint16_t control) {
    Words block(262);
    block[1] = command;
    block[2] = static_cast<uint16_t>(bytes.size());
    block[3] = static_cast<uint16_t>(address >> 16);
    block[4] = static_cast<uint16_t>(address);
    for (size_t i = 0; i < bytes.size(); ++i)
        block[5 + i / 2] |= static_cast<uint16_t>(i % 2 ? bytes[i] : bytes[i] << 8);
    block[261] = static_cast<uint16_t>(control | 0x02);
    EXPECT_TRUE(WriteWords(kStatus, block));
    for (int poll = 0; poll < 20; ++poll) {
        const uint16_t status = Word(kStatus);
        if (status & 0x03) return status;
    }
    return 0;
}

uint16_t OmbrelRig::Enter(uint16_t control) {
    EXPECT_TRUE(WriteWords(kControl, {control}));
    const uint16_t status = Word(kStatus);
    EXPECT_TRUE(WriteWords(kStatus, {status}));
    return status;
}

std::optional<Bytes> OmbrelRig::ChipRead(uint32_t address, uint32_t length, uint16_t control) {
    if (!(Command(1, address, Bytes(length), control) & 0x01)) return std::nullopt;
    const auto words = ReadWords(kData + 128, (length + 1) / 2);
    if (!words) return std::nullopt;
    Bytes bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i % 2 ? (*words)[i / 2] : (*words)[i / 2] >> 8);
    return bytes;
}

bool OmbrelRig::ChipWrite(uint32_t address, const Bytes& bytes, uint16_t control) {
    return (Command(2, address, bytes, control) & 0x03) == 0x01;
}

void OmbrelRig::TakeChip() {
    ASSERT_EQ(Enter() & 0x04, 0x04);
    ASSERT_TRUE(WriteWords(kControl, {0}));  // Lets the reset line go.
    ASSERT_TRUE(ChipWrite(0x7F80, {0x20}));
}

}  // namespace kelmora::test
