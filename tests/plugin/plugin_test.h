#pragma once

#include <gmock/gmock.h>

#include <utility>

#include "engine/include/tessik60.h"
#include "platform/library.h"
#include "services/include/gostra60.h"
#include "tests/support/message_recorder.h"
#include "tests/support/programmer.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::test {

/// The real engine and plug-in, in front of a factory-new simulated bench.
class PluginTest : public testing::Test {
protected:
    using Texts = std::vector<std::string>;
    static constexpr uint32_t kFlash = 0x08000000;

    ~PluginTest() override {
        ECloseComm();
        CSetWorkingDir(platform::PathToText(ProductDir()).c_str());
    }

    /// Puts the chip on the bench and selects it.
    void Mount(const std::string& id, const char* protocol = "SWD") {
        ECloseComm();
        chip = "QOR32-" + id;
        bench.Set("Chip", chip);
        if (!SelectShippedDevice(chip, protocol)) throw std::runtime_error("cannot select " + chip);
    }

    [[nodiscard]] DeviceArea Area(const char* name) const { return {chip, name}; }

    Bytes ChipMemory(const char* file = "flash.bin") {
        ECloseComm();
        return ReadBytes(bench.MemoryFile(chip, file));
    }

    /// Has the engine read a changed copy of one of the shipped configuration files.
    void EditConfiguration(const char* file, const std::string& from, const std::string& to) {
        for (const char* name : {"TOOLS.CNF", "DBCFILE.CNF"}) {
            std::string text = ReadText(ProductDir() / name);
            if (name == std::string_view(file)) text.replace(text.find(from), from.size(), to);
            configuration.Write(name, text);
        }
        CSetWorkingDir(platform::PathToText(configuration.Folder()).c_str());
    }

    /// Every error and warning since the last call.
    std::string Complaints() { return received.TakeComplaints(); }

    TestBench bench;
    ScratchFolder configuration;
    PolledClock clock;
    ScriptedUser user;
    MessageRecorder received;
    std::string chip;
};

}  // namespace kelmora::test

/// Shows what the product said when an operation fails.
#define ASSERT_DONE(operation) ASSERT_EQ(operation, 1) << Complaints()

/// The operation fails, and says `text`.
#define EXPECT_REFUSED(operation, text) \
    received.Clear();                   \
    EXPECT_EQ(operation, 0);            \
    EXPECT_THAT(Complaints(), testing::HasSubstr(text))
