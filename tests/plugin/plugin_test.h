#pragma once

#include <gmock/gmock.h>

#include <utility>

#include "engine/include/tessik60.h"
#include "platform/library.h"
#include "services/configuration.h"
#include "services/include/gostra60.h"
#include "tests/support/message_recorder.h"
#include "tests/support/programmer.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

/// Shows what the product said when an operation fails.
#define ASSERT_DONE(operation) ASSERT_EQ(operation, 1) << Complaints()

namespace kelmora::test {

/// The identifiers of the Cortex-M devices that the product ships, as its device file lists them.
inline std::vector<std::string> ShippedChipIds() {
    CSetWorkingDir(platform::PathToText(ProductDir()).c_str());
    std::vector<std::string> ids;
    for (const std::string& name : config::List(config::kDeviceFile, "DEVICE", 8000).value_or(config::Lines{})) {
        if (name.starts_with("QOR32-")) ids.push_back(name.substr(6));
    }
    return ids;
}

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

    /// Has the engine read a changed copy of one of the shipped configuration files, in which the first `from`, or
    /// with `everywhere` each, is replaced.
    void EditConfiguration(const char* file, const std::string& from, const std::string& to, bool everywhere = false) {
        for (const char* name : {"TOOLS.CNF", "DBCFILE.CNF"}) {
            std::string text = ReadText(ProductDir() / name);
            for (size_t at = text.find(from); name == std::string_view(file) && at != std::string::npos;
                 at = everywhere ? text.find(from, at + to.size()) : std::string::npos) {
                text.replace(at, from.size(), to);
            }
            configuration.Write(name, text);
        }
        CSetWorkingDir(platform::PathToText(configuration.Folder()).c_str());
    }

    /// Has the engine load a copy of the plug-in, its routines and the named libraries from a folder of its own, where
    /// it also keeps its own error log. The folder lies beside the product because a plug-in's file name must be short.
    Path MovePluginTo(const std::string& name, std::initializer_list<const char*> libraries = {}) {
        namespace fs = std::filesystem;
        Path folder = ProductDir().parent_path() / "tests" / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(ProductDir())) {
            if (entry.path().extension() == ".bin" || entry.path().stem() == "BrenkJtagSwd")
                CopyInto(folder, entry.path());
        }
        for (const char* library : libraries) CopyInto(folder, ProductDir() / platform::LibraryFileName(library));
        EditConfiguration("TOOLS.CNF", "BrenkJtagSwd.dll", "../tests/" + name + "/BrenkJtagSwd.dll", true);
        return folder;
    }

    static void CopyInto(const Path& folder, const Path& file) {
        std::filesystem::copy_file(file, folder / file.filename());
    }

    /// Reads the OPTIONS tab, sets one option byte on it, and programs and verifies the options, as a user would.
    void ProgramOption(const std::string& name, uint8_t value) {
        const DeviceArea options = Area("OPTIONS");
        ASSERT_DONE(EAllRead(options.index));
        options.At(options.AddressOf(name)) = value;
        ASSERT_DONE(EProgAll(options.index) && EVerifyAll(options.index));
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

/// The operation fails, and says `text`.
#define EXPECT_REFUSED(operation, text) \
    received.Clear();                   \
    EXPECT_EQ(operation, 0);            \
    EXPECT_THAT(Complaints(), testing::HasSubstr(text))
