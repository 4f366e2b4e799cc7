#include <algorithm>

#include "common/chip_keys.h"
#include "tests/simulator/ombrel_rig.h"

namespace kelmora::test {
namespace {

using Ombrel = OmbrelRig;

uint32_t WordAt(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
}

TEST_F(Ombrel, IsFoundAsTheBenchPlugsItIn) {
    struct Case {
        const char* key;
        const char* value;
        ssize_t devices;
        uint16_t product;
        uint8_t bulkEndpoints;
    };
    for (const Case& plug : {Case{"Ombrels", "1", 1, 1, 2}, Case{"Ombrels", "0", 0, 0, 0},
                             Case{"OmbrelGeneration", "2", 1, 2, 2}, Case{"OmbrelEndpoints", "2", 1, 1, 1}}) {
        SCOPED_TRACE(plug.key + std::string(" = ") + plug.value);
        bench.Set(plug.key, plug.value);
        libusb_device** list = nullptr;
        ASSERT_EQ(Bind<decltype(libusb_get_device_list)>("libusb_get_device_list")(nullptr, &list), plug.devices);
        if (plug.devices != 0) {
            libusb_device_descriptor device{};
            ASSERT_EQ(Bind<decltype(libusb_get_device_descriptor)>("libusb_get_device_descriptor")(list[0], &device),
                      0);
            EXPECT_EQ(device.idVendor, 0x1209);
            EXPECT_EQ(device.idProduct, plug.product);
            libusb_config_descriptor* config = nullptr;
            ASSERT_EQ(Bind<decltype(libusb_get_config_descriptor)>("libusb_get_config_descriptor")(list[0], 0, &config),
                      0);
            const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
            ASSERT_EQ(setting.bNumEndpoints, plug.bulkEndpoints);
            if (plug.bulkEndpoints == 2) {
                EXPECT_EQ(setting.endpoint[0].bEndpointAddress, kBulkOut);
                EXPECT_EQ(setting.endpoint[1].bEndpointAddress, kBulkIn);
            }
            Bind<decltype(libusb_free_config_descriptor)>("libusb_free_config_descriptor")(config);
        }
        EXPECT_EQ(list[plug.devices], nullptr);
        Bind<decltype(libusb_free_device_list)>("libusb_free_device_list")(list, 1);
        bench.Unset(plug.key);
    }
}

TEST_F(Ombrel, TellsItsVersionsAndServesOnlyTheHostsItWasMadeFor) {
    bench.Set("OmbrelFirmware", "0.9");
    bench.Set("OmbrelBootcode", "0.3");
    bench.Set("OmbrelOldestMendo", "0.5");
    Open();
    EXPECT_EQ(Ask(kCheckCompat, 0, 5, 8), (Bytes{0, 0, 0, 0, 0, 9, 0, 3}));
    EXPECT_EQ(Ask(kCheckCompat, 0, 4, 8).at(0), 5) << "MENDO too old";
    EXPECT_EQ(Ask(kCheckCompat, 0, 5, 20).size(), 8U) << "the answer is as long as the firmware makes it";

    EXPECT_EQ(Status(0xB5), 1) << "a request that the firmware does not know";
    EXPECT_EQ(Status(kEmuReset, 4), 4);
    EXPECT_EQ(Status(kEmuReset, 1), 0);
    EXPECT_EQ(Status(kConfChan1, 1), 0x0B) << "the FPGA is not loaded";
}

TEST_F(Ombrel, DescribesItsJtagChain) {
    struct Case {
        const char* chain;
        uint16_t length;
        size_t mebFpgaWord;
        std::vector<std::pair<size_t, uint32_t>> words;
    };
    for (const Case& board :
         {Case{"", 2, 2, {}}, Case{"TEB", 3, 4, {{2, 0x0A2B4C21}, {3, 0x00030403}}},
          Case{"TEB TEB-FPGA", 4, 6, {{4, 0x020A10DD}}},
          Case{"TEB PEB TEB-FPGA PEB-FPGA", 6, 10, {{4, 0x0A2B4C31}, {6, 0x020A10DD}, {8, 0x020B10DD}}}}) {
        SCOPED_TRACE(board.chain);
        bench.Set("OmbrelChain", board.chain);
        Open();
        const Bytes answer = Ask(kEmuConf, 0, 0, 60);
        ASSERT_EQ(answer.size(), 60U);
        EXPECT_EQ(answer[0], 0);
        EXPECT_EQ(answer[2] << 8 | answer[3], board.length);
        const auto word = [&](size_t n) { return WordAt(answer, 4 + 4 * n); };
        EXPECT_EQ(word(0), 0x0A2B4C11U);
        EXPECT_EQ(word(1) & 0xFFFFFF, 0x070102U) << "architecture, type and version of the MEB";
        EXPECT_EQ(word(board.mebFpgaWord), 0x120930DDU);
        for (const auto& [n, value] : board.words) EXPECT_EQ(word(n), value) << "W" << n;
    }
}

TEST_F(Ombrel, KeepsItsBoardsRegistersOnTheBuses) {
    const auto spi = [this](uint16_t id, uint16_t reg) { return Ask(kReadSpi, reg, id, 3).at(2); };
    bench.Set("OmbrelChain", "TEB PEB");
    Open();
    EXPECT_EQ(spi(1, 6) & 0x3F, 0x21) << "MEB board id, first generation";
    EXPECT_EQ(spi(1, 7) & 0x07, 0x07) << "TEB node killer";
    EXPECT_EQ(spi(2, 7) & 0x0F, 0x05) << "TEB board id";
    EXPECT_EQ(spi(2, 6) & 0x01, 0x01) << "a PEB";
    EXPECT_EQ(spi(3, 7), 0xFF) << "the PEB is held in reset";
    EXPECT_EQ(Tell(kWriteSpi, 1, 2, {0}), 0);
    EXPECT_EQ(spi(3, 7) & 0x0F, 0x09);
    EXPECT_EQ(Ask(kReadI2c, 0, 3, 3).at(0), 0x10) << "no adapter NAKs";
    EXPECT_EQ(Tell(kWriteI2c, 0, 1, Bytes(112)), 0x10) << "the PLL cannot be written before the clock control allows";
    EXPECT_EQ(Ask(kReadSpi, 0, 6, 3).at(0), 4) << "there is no SPI 6";

    bench.Set("OmbrelGeneration", 2);
    bench.Set("TebConnected", 0);
    bench.Set("OmbrelAdapter", 0x21);
    Open();
    EXPECT_EQ(spi(1, 6) + (spi(1, 7) & 0x0F) * 256, 0x321) << "MEB board id, second generation";
    EXPECT_EQ(spi(1, 8) & 0x0F, 0x00) << "a TEB badly connected";
    EXPECT_EQ(Ask(kReadI2c, 0, 3, 3), (Bytes{0, 0, 0x21}));
}

TEST_F(Ombrel, ConfiguresItsFpgaOnlyFromAWholeCorrectStream) {
    struct Case {
        Path netlist;
        size_t clocks;
        uint8_t status;
    };
    for (const Case& load :
         {Case{Netlists() / "plain.bin", 38, 9}, Case{Netlists() / "enciphered.bin", 38, 9},
          Case{Shipped("bivo_icc_kt605_2s60.bin"), 38, 9}, Case{Shipped("proto_with_host_int_kt605_2s60.bin"), 38, 9},
          Case{Netlists() / "plain.bin", 37, 8}, Case{Netlists() / "truncated.bin", 38, 7},
          Case{Netlists() / "tiny.bin", 38, 6}, Case{Netlists() / "empty.bin", 38, 6},
          Case{Netlists() / "wrong_key.bin", 38, 6}, Case{Netlists() / "wrong_fpga.bin", 38, 6},
          Case{Shipped("bivo_icc_kt605_2s90.bin"), 38, 6}}) {
        SCOPED_TRACE(load.netlist.filename().string() + " + " + std::to_string(load.clocks));
        Open();
        EXPECT_EQ(Load(load.netlist, load.clocks), load.status);
    }

    bench.Set("OmbrelFpga", "2S90");
    Open();
    EXPECT_EQ(Load(Shipped("bivo_icc_kt605_2s90.bin")), 9);
    EXPECT_EQ(Status(kAbortLoad), 0);
    EXPECT_EQ(Status(kLoadStat), 6);

    bench.Set("OmbrelGeneration", 2);
    Open();
    EXPECT_EQ(Load(Shipped("bivo_icc_kt605_2s90.bin"), 38), 8) << "the second generation needs 137 clocks";
    EXPECT_TRUE(Send(Bytes(99)));
    EXPECT_EQ(Status(kLoadStat), 9);

    Open();
    EXPECT_TRUE(Send(ReadBytes(Netlists() / "plain.bin")));
    EXPECT_EQ(Status(kLoadStat), 6) << "a stream without ArmLoad is lost";
}

TEST_F(Ombrel, RunsItsControllerOnlyWhenClockedFollowingAndActivated) {
    Open();
    ASSERT_EQ(Load(Netlists() / "plain.bin"), 9);
    ASSERT_EQ(Status(kConfChan1, 1), 0);
    EXPECT_EQ(Word(0x3800), 3) << "the host-interface version";
    EXPECT_EQ(Word(0x10C00), 0x0102) << "the controller's version";
    ASSERT_TRUE(WriteWords(0x10FFF, {1}));
    EXPECT_EQ(Enter(), 0x08) << "no clock: nothing but the reset line";

    ClockAndFollow(0x12);
    EXPECT_EQ(Enter(), 0x08) << "8 MHz is no clock for it";
    ClockAndFollow();
    ASSERT_TRUE(WriteWords(0x10FFF, {0}));
    EXPECT_EQ(Enter(), 0x08) << "not activated";
    ASSERT_TRUE(WriteWords(0x10FFF, {1}));
    EXPECT_EQ(Enter(), 0x0C);
    EXPECT_EQ(Word(kTiming + 4), 80) << "the measured synchronisation width of a 16 MHz chip";
}

TEST_F(Ombrel, MovesBytesToAndFromTheChip) {
    Open();
    BringUp(Netlists() / "enciphered.bin");
    TakeChip();
    const Bytes bytes = RandomBytes(255);
    ASSERT_TRUE(ChipWrite(0x100, bytes));
    EXPECT_EQ(ChipRead(0x100, 255), bytes);
    EXPECT_EQ(ChipRead(0x101, 3), Bytes(bytes.begin() + 1, bytes.begin() + 4));
    EXPECT_EQ(Command(2, 0x100, Bytes(256)), 0x02) << "more than a chunk";
    EXPECT_EQ(Command(1, 0x100, {}), 0x02) << "nothing";
    EXPECT_EQ(Command(7, 0x100, {1}), 0x02) << "no such command";
    Close();
    const Bytes ram = ReadBytes(bench.MemoryFile("QOR8-32K", "ram.bin"));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), ram.begin() + 0x100));
}

TEST_F(Ombrel, AnswersEachHostInterfaceVersionInItsOwnWay) {
    Open();
    BringUp(Netlists() / "plain.bin");
    ASSERT_TRUE(WriteWords(0x2C01, {0x1234, 0x5678}));
    ASSERT_TRUE(Send({1, 1, 0, 0, 0x2C, 0x01, 0, 0, 0, 3}));
    EXPECT_EQ(Receive(6), (Bytes{1, 1, 0x34, 0x78, 0, 0})) << "three bytes, padded to an even length";
    ASSERT_TRUE(Send({4, 2, 0, 0, 0x2C, 0x01, 0, 0, 0, 1}));
    EXPECT_EQ(Receive(6), (Bytes{4, 2, 0x12, 0x34, 0, 0})) << "version 3: the status word comes last";
    ASSERT_TRUE(Send({2, 1, 0, 0, 0x2C, 0x01, 0, 0, 0, 1, 0x99}));
    EXPECT_FALSE(Receive(4)) << "an odd byte write without its pad byte is no message";

    bench.Set("HostIntVersion", 2);
    Open();
    hostInterface = 2;
    BringUp(Netlists() / "plain.bin");
    EXPECT_EQ(Word(0x3800), 2);
    ASSERT_TRUE(Send({4, 2, 0, 0, 0x38, 0x00, 0, 0, 0, 1}));
    EXPECT_FALSE(Receive(6)) << "no read with status before version 3";
    ASSERT_TRUE(Send({1, 2, 0, 0, 0x2C, 0x01, 0, 0, 0x7F, 0xFE}));
    EXPECT_EQ(Receive(65535).value_or(Bytes{}).size(), 65534U) << "the longest answer";
    ASSERT_TRUE(Send({1, 2, 0, 0, 0x2C, 0x01, 0, 0, 0x7F, 0xFF}));
    EXPECT_FALSE(Receive(65535)) << "an answer longer than a transfer";

    bench.Set("HostIntVersion", 3);
    bench.Set("HostIntStatus", 1);
    Open();
    ASSERT_EQ(Load(Netlists() / "plain.bin"), 9);
    ASSERT_EQ(Status(kConfChan1, 1), 0);
    ASSERT_TRUE(Send({2, 2, 0, 0, 0x2C, 0x01, 0, 0, 0, 1, 0x12, 0x34}));
    EXPECT_EQ(Receive(4), (Bytes{2, 2, 0, 1})) << "the write is refused";
    ASSERT_TRUE(Send({1, 2, 0, 0, 0x2C, 0x01, 0, 0, 0, 1}));
    EXPECT_EQ(Receive(4), (Bytes{1, 2, 0, 0}));
}

TEST_F(Ombrel, NeedsThresholdsThatSuitTheChipsClock) {
    bench.Set("BivoClock", 8);
    Open();
    BringUp(Netlists() / "plain.bin");
    ASSERT_EQ(Enter() & 0x04, 0x04);
    ASSERT_TRUE(WriteWords(kControl, {0}));
    EXPECT_EQ(Word(kTiming + 4), 160);
    EXPECT_EQ(Command(2, 0x7F80, {0x20}), 0x02) << "the 16 MHz thresholds";

    const uint16_t w = 160;
    const auto pair = [](int high, int low) { return static_cast<uint16_t>(high << 8 | (low & 0xFF)); };
    ASSERT_TRUE(WriteWords(
        kTiming,
        {pair(5 * w >> 6, 9 * w >> 6), pair(10 * w >> 6, 22 * w >> 6), 0xF0F0, pair(15 * w >> 7, 33 * w >> 7), w}));
    EXPECT_EQ(Command(2, 0x7F80, {0x20}), 0x01);
    EXPECT_EQ(ChipRead(0x7F80, 1), Bytes{0x22}) << "debug access, clock ready";
}

TEST_F(Ombrel, LeavesPartOfABusyWriteWhenItsStateMachineIsReset) {
    bench.Set("BivoBusyPolls", 3);
    Open();
    BringUp(Netlists() / "plain.bin");
    TakeChip();
    ASSERT_TRUE(ChipWrite(0x200, Bytes(200, 0xEE)));

    Words block(262);
    block[1] = 2;
    block[2] = 200;
    block[4] = 0x200;
    block[261] = 0x02;
    ASSERT_TRUE(WriteWords(kStatus, block));
    EXPECT_EQ(Word(kStatus), 0) << "busy";
    ASSERT_TRUE(WriteWords(kControl, {0x01}));
    ASSERT_TRUE(WriteWords(kControl, {0x00}));
    Bytes expected(200, 0xEE);
    std::fill_n(expected.begin(), 100, 0);
    EXPECT_EQ(ChipRead(0x200, 200), expected) << "two of four shares went out";
}

TEST_F(Ombrel, GivesTheTestPinToTheDesignsWithADebugRegister) {
    // The chip keeps its ENGI bytes from one opening to the next, so each case has its own.
    struct Case {
        const char* netlist;
        uint32_t engi;
        bool programmed;
    };
    for (const auto& [netlist, engi, programmed] :
         {Case{"qor8s-8k-bivo-emu_kt605_2s60_gp.bin", 0x4780, true},
          Case{"proto_with_host_int_kt605_2s60.bin", 0x4782, true}, Case{"bivo_icc_kt605_2s60.bin", 0x4784, false}}) {
        SCOPED_TRACE(netlist);
        Open();
        BringUp(Shipped(netlist));
        TakeChip();
        WriteWords(0x10200, {0x80});  // The controller's design has no debug register.
        ASSERT_TRUE(ChipWrite(0x507B, {KELMORA_BIVO_UNLOCK_KEY2}));
        ASSERT_TRUE(ChipWrite(0x507B, {KELMORA_BIVO_UNLOCK_KEY1}));
        ASSERT_TRUE(ChipWrite(0x5070, {0x80, 0x7F}));
        ASSERT_TRUE(ChipWrite(engi, {0x5A}));
        EXPECT_EQ(ChipRead(engi, 1), Bytes{static_cast<uint8_t>(programmed ? 0x5A : 0x00)});
    }
    Open();
    BringUp(Shipped("qor8s-8k-bivo-emu_kt605_2s60_gp.bin"));
    EXPECT_EQ(ReadWords(0x10000, 7), (Words{2, 0x21, 0x04, 0x28, 0x08, 0x03, 0x01})) << "the FPGA version block";
}

TEST_F(Ombrel, CarriesTheProtoDieThatRunsAtHighSpeedOnlyWhileItsTestPinIsHigh) {
    constexpr uint16_t kHigh = 0x04;
    bench.Set("BivoChip", "Zv79_EMULATOR");
    Open();
    BringUp(Shipped("proto_with_host_int_kt605_2s60.bin"));
    TakeChip();
    EXPECT_EQ(ChipRead(0x4900, 4), (Bytes{0x07, 0x79, 0x10, 0x00}));

    ASSERT_TRUE(WriteWords(0x10200, {0x80}));
    EXPECT_FALSE(ChipRead(0x7F80, 1)) << "the chip no longer answers at low speed";
    EXPECT_EQ(ChipRead(0x7F80, 1, kHigh), Bytes{0x32}) << "debug access, high speed, clock ready";
    ASSERT_TRUE(ChipWrite(0x7F80, {0x20}, kHigh));
    ASSERT_TRUE(ChipWrite(0x507B, {KELMORA_BIVO_UNLOCK_KEY2}, kHigh));
    ASSERT_TRUE(ChipWrite(0x507B, {KELMORA_BIVO_UNLOCK_KEY1}, kHigh));
    ASSERT_TRUE(ChipWrite(0x5070, {0x80, 0x7F}, kHigh));
    ASSERT_TRUE(ChipWrite(0x4780, {0x01, 0xFE}, kHigh));

    ASSERT_TRUE(WriteWords(0x10200, {0}));
    EXPECT_FALSE(ChipRead(0x7F80, 1, kHigh));
    EXPECT_EQ(ChipRead(0x4780, 2), (Bytes{0x01, 0xFE}));
}

TEST_F(Ombrel, FailsTheTransfersThatTheBenchSays) {
    bench.Set("FailAt", 2);
    bench.Set("DeadFrom", 5);
    Open();
    std::string served;
    for (int i = 0; i < 3; ++i) served += Ask(kLoadStat).empty() ? '-' : '+';
    served += Send({1}) ? '+' : '-';
    served += Receive(1) ? '+' : '-';
    Close();
    EXPECT_EQ(served, "+-++-");
    EXPECT_EQ(bench.Commands(), 5U);
}

TEST_F(Ombrel, LosesTheAnswerOfAFailedTransfer) {
    Open();
    BringUp(Netlists() / "plain.bin");
    Close();
    const uint64_t bringUp = bench.Commands();
    bench.Set("FailAt", 2 * bringUp + 2);
    Open();
    BringUp(Netlists() / "plain.bin");
    ASSERT_TRUE(Send({4, 2, 0, 1, 0x0C, 0x00, 0, 0, 0, 1}));
    EXPECT_FALSE(Receive(6));
    EXPECT_EQ(Word(0x3800), 3) << "not the controller's version, which the failed transfer carried";

    ASSERT_TRUE(Send({4, 2, 0, 1, 0x0C, 0x00, 0, 0, 0, 1}));
    Bind<decltype(libusb_clear_halt)>("libusb_clear_halt")(Handle(), kBulkIn);
    EXPECT_EQ(Word(0x3800), 3) << "resetting the endpoint flushes it";
}

}  // namespace
}  // namespace kelmora::test
