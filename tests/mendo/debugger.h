#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "tests/mendo/client.h"
#include "tests/mendo/links.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

// What a debugger does through the library's exports, and a session of one over each link.
namespace kelmora::test {

constexpr uint32_t kPc = 0, kCc = 1, kA = 2, kY = 3, kX = 4, kSp = 5;
constexpr uint32_t kCoreRegisters = 0x7F00;
constexpr uint32_t kProgram = 0x9000;
/// The chip of most sessions, and its memories.
constexpr char kMcu[] = "QOR8-32K";
constexpr uint32_t kFlash = 0x8000;
constexpr uint32_t kEeprom = 0x4000;
/// Long enough to be programmed through the monitor in RAM.
constexpr uint32_t kSection = 0x1000;
/// The debugger's own data, below the stack.
constexpr uint32_t kRamData = 0x600;
constexpr uint8_t kIncrementA = 0x02, kPushA = 0x07, kJump = 0x08;

/// The error number of a binary download.
inline int Download(uint32_t address, const Bytes& bytes) {
    DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, static_cast<uint32_t>(bytes.size()), di_make_addr(address),
                     bytes.data());
    return TakeErrorNumber();
}

inline Bytes Read(uint32_t address, uint32_t count) {
    std::vector<di_value_t> values(count);
    EXPECT_EQ(DiMemoryRead(di_make_addr(address), values.data(), count), DI_OK);
    Bytes bytes;
    for (const di_value_t& value : values) bytes.push_back(value.bytes[7]);
    return bytes;
}

inline uint32_t Register(uint32_t id) {
    di_value_t value{};
    EXPECT_EQ(DiRegisterRead(id, &value), DI_OK);
    return di_value_number(value);
}

/// What a debugger knows of the stopped core.
struct Registers {
    uint32_t pc = 0, a = 0, x = 0, y = 0, sp = 0, cc = 0;
    bool operator==(const Registers&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Registers& r) {
    return out << std::hex << "PC " << r.pc << " A " << r.a << " X " << r.x << " Y " << r.y << " SP " << r.sp << " CC "
               << r.cc;
}

/// As the library has them, saved at the last stop.
inline Registers LibraryRegisters() {
    return {Register(kPc), Register(kA), Register(kX), Register(kY), Register(kSp), Register(kCc)};
}

/// As the core has them: A, PC, X, Y, SP and CC, each most significant byte first.
inline Registers ChipRegisters() {
    const Bytes bytes = Read(kCoreRegisters, 11);
    const auto at = [&](size_t i) { return uint32_t{bytes[i]}; };
    return {
        at(1) << 16 | at(2) << 8 | at(3), at(0), at(4) << 8 | at(5), at(6) << 8 | at(7), at(8) << 8 | at(9), at(10)};
}

inline int SetBreakpoint(uint32_t address) {
    di_bkpt_t record{};
    DiBreakpointSet(&record, DI_BREAKPOINT_EXECUTION, di_make_addr(address), 0, 0, 0);
    return TakeErrorNumber();
}

/// The new breakpoint's id; ids go on from one breakpoint to the next, and are never given out twice.
inline int32_t NewBreakpoint(uint32_t address) {
    di_bkpt_t record{};
    EXPECT_EQ(DiBreakpointSet(&record, DI_BREAKPOINT_EXECUTION, di_make_addr(address), 0, 0, 0), DI_OK);
    return static_cast<int32_t>(record.id);
}

/// Polls as a debugger does while the core runs.
inline di_exec_status_t AwaitStop() {
    di_exec_status_t status{0, -2, ""};
    for (int polls = 0; polls < 20 && status.cause == DI_CAUSE_NONE; ++polls)
        EXPECT_EQ(DiExecGetStatus(&status), DI_OK);
    return status;
}

inline di_exec_status_t RunToStop() {
    EXPECT_EQ(DiExecContinue(), DI_OK);
    return AwaitStop();
}

/// A debugger's session over each link.
class DebuggerSession : public testing::TestWithParam<DebugLink> {
protected:
    DebuggerSession() {
        if (GetParam().prepare) GetParam().prepare(bench);
    }
    ~DebuggerSession() override {
        DiBreakpointClearAll();
        DiMendoClose(0);
    }

    /// Opens the library with the link's options, and `extra` ones.
    static int Open(di_poll_callback_t poll = nullptr, const std::vector<const char*>& extra = {}) {
        std::vector<const char*> options = GetParam().options;
        options.insert(options.end(), extra.begin(), extra.end());
        return DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, static_cast<int32_t>(options.size()),
                           options.data(), poll);
    }

    /// The error number of the configuration.
    int Connect(const char* mcu, di_poll_callback_t poll = nullptr) {
        bench.Set("BivoChip", mcu);
        EXPECT_EQ(Open(poll), DI_OK);
        EXPECT_EQ(DiMendoInitIO(nullptr), DI_OK);
        DiMendoSetConfig(mcu);
        return TakeErrorNumber();
    }

    /// Eight increments in a loop, with the PC on the first.
    void LoadLoop(const char* mcu, di_poll_callback_t poll = nullptr) {
        ASSERT_EQ(Connect(mcu, poll), 0);
        Bytes program(8, kIncrementA);
        program.insert(program.end(), {kJump, kProgram >> 8, 0});
        ASSERT_EQ(Download(kProgram, program), 0);
        ASSERT_EQ(DiRegisterWrite(kPc, di_make_value(kProgram)), DI_OK);
    }

    PolledClock clock;
    TestBench bench;
};

}  // namespace kelmora::test
