#pragma once

#include <gtest/gtest.h>
#include <libusb.h>

#include <array>
#include <optional>

#include "platform/library.h"
#include "tests/support/test_bench.h"

namespace kelmora::test {

/// Speaks to the simulated emulator through the libusb functions of its library, the way the host's firmware
/// requests and host-interface messages go: setup words arrive byte-swapped, channel 1 is the bulk pair.
class OmbrelRig : public testing::Test {
protected:
    enum Request : uint8_t {
        kCheckCompat = 0xB0,
        kEmuConf = 0xB1,
        kArmLoad = 0xB2,
        kLoadStat = 0xB3,
        kAbortLoad = 0xB4,
        kWriteSpi = 0xB6,
        kReadSpi = 0xB7,
        kConfChan1 = 0xB8,
        kWriteI2c = 0xB9,
        kReadI2c = 0xBA,
        kEmuReset = 0xBF
    };
    static constexpr uint8_t kBulkOut = 0x02, kBulkIn = 0x86;
    // The controller's registers, in words.
    static constexpr uint32_t kStatus = 0x10C01, kData = 0x10C06, kControl = 0x10D06, kTiming = 0x10E00;
    using Words = std::vector<uint16_t>;

    OmbrelRig();
    ~OmbrelRig() override { Close(); }

    void Open();
    void Close();

    /// A request without data stage: the answer, as long as the firmware made it.
    Bytes Ask(uint8_t request, uint16_t value = 0, uint16_t index = 0, uint16_t length = 1);
    uint8_t Status(uint8_t request, uint16_t value = 0) { return Ask(request, value).at(0); }
    /// A request with data stage; the status that the answer stage brings.
    uint8_t Tell(uint8_t request, uint16_t value, uint16_t index, Bytes data);

    bool Send(Bytes bytes);
    std::optional<Bytes> Receive(int length);

    /// Arms the FPGA, sends the file's stream, deciphered when it says so, then the extra clocks. Gives LoadStat.
    uint8_t Load(const Path& netlist, size_t clocks = 38);
    /// The PLL at 16 MHz on output 0 (or the given post divider), and the line drivers on the target's supply.
    void ClockAndFollow(uint8_t postDivider = 0x11);
    /// Load, clock, host interface on channel 1, controller activated.
    void BringUp(const Path& netlist);

    /// Host-interface words; version 3 reads with opcode 4 and checks the status word.
    std::optional<Words> ReadWords(uint32_t address, uint32_t count);
    bool WriteWords(uint32_t address, const Words& words);
    uint16_t Word(uint32_t address) { return ReadWords(address, 1).value_or(Words{0xDEAD}).at(0); }

    /// The controller's commands. The status once done or failed (0 when it never says).
    uint16_t Command(uint16_t command, uint32_t address, const Bytes& bytes, uint16_t control = 0);
    uint16_t Enter(uint16_t control = 0x90);
    /// At low speed, or with a `control` of 0x04 at high speed.
    std::optional<Bytes> ChipRead(uint32_t address, uint32_t length, uint16_t control = 0);
    bool ChipWrite(uint32_t address, const Bytes& bytes, uint16_t control = 0);
    /// Entry, then debug access to the chip's link control register.
    void TakeChip();

    static Path Netlists() { return ProductDir() / ".." / "tests" / "netlists"; }
    static Path Shipped(std::string_view name) { return ProductDir() / "config" / name; }

    [[nodiscard]] libusb_device_handle* Handle() const { return handle_; }

    TestBench bench;
    int hostInterface = 3;

    template <typename Function>
    Function* Bind(const char* name) const {
        Function* function = library_.Find<Function>(name);
        EXPECT_TRUE(function) << name;
        return function;
    }

private:
    platform::Library library_{"../bin/OmbrelUSB.dll"};
    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
};

}  // namespace kelmora::test
