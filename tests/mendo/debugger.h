#pragma once

#include <gtest/gtest.h>

#include "tests/mendo/client.h"
#include "tests/mendo/links.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

// What a debugger does through the library's exports, and a session of one over each link.
namespace kelmora::test {

constexpr uint32_t kPc = 0, kA = 2, kX = 4, kSp = 5;
constexpr uint32_t kProgram = 0x9000;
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
