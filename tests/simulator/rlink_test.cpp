/*
 * Drives the probe driver's library through its exported C functions, looked up by name at run
 * time, and checks the codes they return against a simulated bench. The fixture owns the bench and
 * the loaded library, and its helpers wrap the lookups. Memory can be reached only after opening
 * the connection and then entering, which TakeChip does in that order. Bench settings such as the
 * probe count, buffer size or failing command shape what the driver meets.
 */
#include <gtest/gtest.h>

#include "common/rlink_driver.h"
#include "platform/library.h"
#include "tests/support/test_bench.h"

namespace kelmora::test {
namespace {

// The position is the value: these are compared with the plain integers that the driver returns,
// so kNoAnswer must stay 4 and kNotBuffered 8. Inserting a name in the middle shifts all that
// follow.
enum Fault {
    kNone,
    kNotConnected,
    kNoProbe,
    kTransfer,
    kNoAnswer,
    kBadParameter,
    kBuffered,
    kPollTimeout,
    kNotBuffered
};

/// Calls the driver's functions by name, as its users bind them.
class RLinkProbe : public testing::Test {
protected:
    // Runs before the members are destroyed, so the library is still loaded for this call. It also
    // runs after a test that has closed the connection itself.
    ~RLinkProbe() override {
        if (driver_) Call<decltype(RLink_BIVO_CloseConnection)>("RLink_BIVO_CloseConnection");
    }

    template <typename Function, typename... Arguments>
    int Call(const char* name, Arguments... arguments) {
        // A missing function fails the test and yields -1, which matches no Fault, instead of
        // calling through null.
        Function* function = driver_.Find<Function>(name);
        EXPECT_TRUE(function) << name;
        return function ? function(arguments...) : -1;
    }

    int Open() { return Call<decltype(RLink_BIVO_OpenConnection)>("RLink_BIVO_OpenConnection", 0x7F80U); }
    int Write(uint32_t address, Bytes bytes) {
        return Call<decltype(RLink_BIVO_Write)>("RLink_BIVO_Write", address, static_cast<uint32_t>(bytes.size()),
                                                static_cast<const uint8_t*>(bytes.data()));
    }
    // The big read is called through the type of RLink_BIVO_Read, so both must keep the same
    // signature.
    int Read(uint32_t address, Bytes& bytes, const char* function = "RLink_BIVO_Read") {
        return Call<decltype(RLink_BIVO_Read)>(function, address, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
    int Poll(uint32_t address) {
        // With these arguments the poll passes at 0x300, where a test has written 1, and times out
        // at 0x302, which is never written.
        return Call<decltype(RLink_BIVO_PollForVal)>("RLink_BIVO_PollForVal", address, uint8_t{1}, uint8_t{1});
    }
    int Buffered(bool on) {
        return on ? Call<decltype(RLink_BIVO_Start_Buffered_Send_Mode)>("RLink_BIVO_Start_Buffered_Send_Mode")
                  : Call<decltype(RLink_BIVO_End_Buffered_Send_Mode)>("RLink_BIVO_End_Buffered_Send_Mode");
    }
    std::string LastError() {
        std::string text(kRLinkTextSize, '\0');
        EXPECT_EQ(Call<decltype(RLink_BIVO_GetLastError)>("RLink_BIVO_GetLastError", text.data()), 0);
        // Goes through c_str() to cut the text at its first NUL; returning the whole buffer would
        // keep the padding and equal no literal.
        return text.c_str();
    }
    /// Connected, entered, and with debug access to the chip.
    void TakeChip() {
        ASSERT_EQ(Open(), kNone);
        ASSERT_EQ(Call<decltype(RLink_BIVO_Enter)>("RLink_BIVO_Enter"), kNone);
        ASSERT_EQ(Write(0x7F80, {0x20}), kNone);
    }

    // Declared before the library, so it exists when the library is loaded and is destroyed after
    // it is unloaded.
    TestBench bench;
    platform::Library driver_{"../bin/BIVO_API.dll"};
};

TEST_F(RLinkProbe, ConnectsOnlyToAProbeThatIsPluggedIn) {
    Bytes byte(1);
    EXPECT_EQ(Read(0, byte), kNotConnected);
    bench.Set("RLinks", 0);
    EXPECT_EQ(Open(), kNoProbe);
    EXPECT_EQ(LastError(), "No RLink is connected");

    bench.Set("RLinks", 1);
    bench.Set("RLinkSerial", "RL-77");
    ASSERT_EQ(Open(), kNone);
    std::string serial(kRLinkTextSize, '\0');
    std::string firmware(kRLinkTextSize, '\0');
    EXPECT_EQ(Call<decltype(RLink_BIVO_GetRLinkInfo)>("RLink_BIVO_GetRLinkInfo", serial.data(), firmware.data()), 0);
    EXPECT_STREQ(serial.c_str(), "RL-77");
    EXPECT_STREQ(firmware.c_str(), "3.1");
    EXPECT_EQ(Read(0, byte), kNoAnswer) << "not entered";
}

TEST_F(RLinkProbe, ReadsAndWritesTheChip) {
    TakeChip();
    const Bytes bytes = RandomBytes(1500);
    ASSERT_EQ(Write(0x100, bytes), kNone);
    // 1023 bytes is the longest plain read that passes; 1024 is refused below.
    Bytes back(1023);
    ASSERT_EQ(Read(0x100, back), kNone);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
    back.resize(1024);
    EXPECT_EQ(Read(0x100, back), kBadParameter) << "long reads take the big read";
    back.resize(1500);
    ASSERT_EQ(Read(0x100, back, "RLink_BIVO_Read_Big"), kNone);
    EXPECT_EQ(back, bytes);

    // Switches only the probe's side, after which the chip no longer answers, so this has to stay
    // the last step.
    ASSERT_EQ(Call<decltype(RLink_BIVO_SelectMode)>("RLink_BIVO_SelectMode", 1), kNone);
    EXPECT_EQ(Read(0x100, back, "RLink_BIVO_Read_Big"), kNoAnswer) << "the chip is still at low speed";
}

TEST_F(RLinkProbe, CarriesOutBufferedStepsWhenTheModeEnds) {
    TakeChip();
    ASSERT_EQ(Write(0x300, {1}), kNone);
    Bytes byte(1);
    EXPECT_EQ(Buffered(false), kNotBuffered);

    ASSERT_EQ(Buffered(true), kNone);
    // The refused read does not end the mode: the write and the poll after it are still accepted
    // and carried out.
    EXPECT_EQ(Read(0x300, byte), kBuffered);
    EXPECT_EQ(Write(0x301, {7}), kNone);
    EXPECT_EQ(Poll(0x300), kNone);
    EXPECT_EQ(Buffered(false), kNone);
    EXPECT_EQ(Read(0x301, byte), kNone);
    EXPECT_EQ(byte, Bytes{7});

    ASSERT_EQ(Buffered(true), kNone);
    EXPECT_EQ(Poll(0x302), kNone) << "kept; it fails only when carried out";
    EXPECT_EQ(Write(0x303, {9}), kNone);
    // Ending reports the poll's failure, yet the mode is over: the read below gets kNone, not
    // kBuffered.
    EXPECT_EQ(Buffered(false), kPollTimeout);
    EXPECT_EQ(LastError(), "The polled value did not come");
    EXPECT_EQ(Read(0x303, byte), kNone);
    EXPECT_EQ(byte, Bytes{0}) << "what followed the failure was dropped";
}

TEST_F(RLinkProbe, SendsAFullBufferBeforeTheModeEnds) {
    bench.Set("RLinkBuffer", 64);
    TakeChip();
    ASSERT_EQ(Buffered(true), kNone);
    EXPECT_EQ(Poll(0x400), kNone);
    // The write returns kNone although the poll sent to make room has failed. The failure is held
    // until the mode ends, and later writes are accepted but dropped, so 0x401 still reads 0.
    EXPECT_EQ(Write(0x401, Bytes(60, 5)), kNone) << "no room left: the poll goes out, and fails";
    EXPECT_EQ(Write(0x500, {6}), kNone);
    EXPECT_EQ(Buffered(false), kPollTimeout);
    Bytes byte(1);
    EXPECT_EQ(Read(0x401, byte), kNone);
    EXPECT_EQ(byte, Bytes{0});
}

TEST_F(RLinkProbe, FailsTheCommandsThatTheBenchSays) {
    bench.Set("FailAt", 2);
    ASSERT_EQ(Open(), kNone);
    EXPECT_EQ(Call<decltype(RLink_BIVO_Enter)>("RLink_BIVO_Enter"), kNone);
    EXPECT_EQ(Write(0x7F80, {0x20}), kTransfer);
    EXPECT_EQ(LastError(), "USB transfer to the RLink failed");
    Bytes byte(1);
    EXPECT_EQ(Read(0x7F80, byte), kNone);
    EXPECT_EQ(byte, Bytes{0x02}) << "the failed write had no effect";
    Call<decltype(RLink_BIVO_CloseConnection)>("RLink_BIVO_CloseConnection");
    // Enter is command 1, the failed write 2 and the read 3: a failed command counts, while
    // opening, closing and fetching the error text do not.
    EXPECT_EQ(bench.Commands(), 3U);
}

// The core is parked on a one-byte loop at 0x200, which is then overwritten with a program that
// stores 5A at 0x300. Whether 0x300 changes tells which of the two the core ran.
TEST_F(RLinkProbe, RunsCodeWrittenAtThePcOnlyAfterThePipeIsFlushed) {
    constexpr uint32_t kRunControl = 0x7F99;
    constexpr uint8_t kFlush = 0x01, kStall = 0x08;
    TakeChip();
    ASSERT_EQ(Write(kRunControl, {kStall}), kNone);
    ASSERT_EQ(Write(0x200, {0x00}), kNone);  // stay here
    // Sets the PC to 0x000200, high byte first, while the core is stalled.
    ASSERT_EQ(Write(0x7F01, {0x00, 0x02, 0x00}), kNone);
    ASSERT_EQ(Write(kRunControl, {kStall | kFlush}), kNone);

    // A = 5A; store A at 0300; stay here
    ASSERT_EQ(Write(0x200, {0x01, 0x5A, 0x03, 0x03, 0x00, 0x00}), kNone);
    ASSERT_EQ(Write(kRunControl, {0}), kNone);
    Bytes stored(1);
    ASSERT_EQ(Read(0x300, stored), kNone);
    EXPECT_EQ(stored, Bytes{0}) << "the core still holds what it fetched before the write";

    // Stall, flush with the stall still set, then release. The PC needs no new write, since the
    // loop has kept it at 0x200.
    ASSERT_EQ(Write(kRunControl, {kStall}), kNone);
    ASSERT_EQ(Write(kRunControl, {kStall | kFlush}), kNone);
    ASSERT_EQ(Write(kRunControl, {0}), kNone);
    ASSERT_EQ(Read(0x300, stored), kNone);
    EXPECT_EQ(stored, Bytes{0x5A});
}

TEST_F(RLinkProbe, ComesInOlderBuildsThatLackAFunction) {
    for (const auto& [folder, missing] : {std::pair{"rlink-without-ping", "RLink_BIVO_Ping"},
                                          std::pair{"rlink-without-read-big", "RLink_BIVO_Read_Big"}}) {
        const platform::Library older(std::string("../tests/") + folder + "/BIVO_API.dll");
        ASSERT_TRUE(older) << older.Error();
        // The pointer is only tested for null and never called, so void() serves for any
        // signature. Finding RLink_BIVO_Write shows that the lookup itself works in this build.
        EXPECT_FALSE(older.Find<void()>(missing));
        EXPECT_TRUE(older.Find<void()>("RLink_BIVO_Write"));
    }
}

}  // namespace
}  // namespace kelmora::test
