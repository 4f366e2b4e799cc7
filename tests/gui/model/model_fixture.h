#pragma once

#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/include/tessik60.h"
#include "gui/model/document.h"
#include "gui/model/settings.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "services/include/gostra60.h"
#include "tests/engine/recording_plugin.h"
#include "tests/support/intel_hex.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scratch.h"

namespace kelmora::gui::test {

using kelmora::test::Bytes;
using kelmora::test::IntelHex;
using kelmora::test::MessageRecorder;
using kelmora::test::ReadBytes;
using kelmora::test::ReadText;
using kelmora::test::ScratchFolder;
using kelmora::test::WriteText;

inline std::string Section(const std::string& name, const std::string& body) {
    return name + " {\n" + body + "\n}\n";
}

/// An area of the device file.
inline std::string Area(const std::string& name, const std::string& classType, const std::string& map,
                        const std::string& more = "") {
    return Section(name,
                   "ClassType = " + classType + "\nMemType = FLASH\nBlankValue = 0xFF\n" + more + Section("Map", map));
}

/// Our own tool and device files, in a scratch folder that the engine reads from now on. Tool "Tool" speaks "Wire"
/// to the devices "Chip" and "Other" through the recording plug-in; in demo mode nothing is loaded.
class Configuration : public ScratchFolder {
public:
    explicit Configuration(const std::string& chipAreas, const std::string& otherAreas = "",
                           const std::string& chipMore = "") {
        const std::string protocol =
            Section("Wire", "Brenk = ../tests/Recorder.dll\n" + Section("DEVICELIST", "Chip\nOther"));
        const std::string tool = Section("Tool", "Port = USB\n" + Section("PROTOCOLLIST", protocol));
        Write("TOOLS.CNF", Section("TOOLS", Section("PROGRAMER", tool)));
        const std::string other = otherAreas.empty() ? chipAreas : otherAreas;
        Write("DBCFILE.CNF",
              Section("DEVICE",
                      Section("Chip", Section("Tessik", Section("Tab", chipAreas) + chipMore))
                          + Section("Other", Section("Tessik", Section("Tab", other)))));
        CSetWorkingDir(platform::PathToText(Folder()).c_str());
    }
};

/// The hardware behind the recording plug-in: every entry succeeds, a read gives `readValue`, and the byte step at
/// `failAt` fails.
class RecordingHardware : public PluginObserver {
public:
    /// The one instance, which lives as long as the plug-in may be called.
    static RecordingHardware& Instance() {
        static auto* hardware = new RecordingHardware;
        return *hardware;
    }
    RecordingHardware(const RecordingHardware&) = delete;
    RecordingHardware& operator=(const RecordingHardware&) = delete;

    int Called(const char* call) override {
        calls.emplace_back(call);
        if (onCall) onCall(call);
        return 1;
    }
    int ByteStep(const char* entry, uint32_t address, uint32_t /*lastAddress*/, uint8_t& byte) override {
        if (std::string_view(entry) == "HProgByte") programmed[address] = byte;
        if (std::string_view(entry) == "HReadByte") byte = readValue;
        return failAt != address;
    }
    int RamExec(const uint8_t* /*buffer*/, uint32_t /*first*/, uint32_t /*last*/) override { return 1; }

    [[nodiscard]] bool WasCalled(std::string_view prefix) const {
        return std::ranges::any_of(calls, [&](const std::string& call) { return call.starts_with(prefix); });
    }

    std::vector<std::string> calls;
    std::map<uint32_t, uint8_t> programmed;
    std::function<void(const char*)> onCall;
    uint8_t readValue = 0x5A;
    std::optional<uint32_t> failAt;

private:
    RecordingHardware() { library_.Find<SetObserverFunction>("SetObserver")(this); }

    platform::Library library_{"Recorder"};
};

/// The main window, as far as the document sees it: brackets are counted, and each tab keeps a sector selection.
class FakeFrame : public DocumentFrame {
public:
    explicit FakeFrame(CUmbrinDoc& document) : document_(document) {}

    void BeginOperation(bool green) override {
        ++depth;
        brackets.push_back(green ? "green" : "red");
    }
    void EndOperation() override { --depth; }
    [[nodiscard]] bool IsAborted() const override { return aborted; }
    [[nodiscard]] bool IsBuildingTabs() const override { return building; }
    void ClearTabs() override { tabs.clear(); }
    void BuildTabs() override {
        if (!tabs.empty()) return;
        building = true;
        for (const int key : document_.BuildAreas()) {
            const CAreaContext& context = *document_.GetAreas().FindContext(key);
            std::vector<std::string> names;
            for (const CSingleMap& line : context.GetMap()) names.push_back(line.name);
            Tab& tab = tabs.emplace_back(
                Tab{key, context.GetName(), CSectorSettings(names, std::vector<int>(names.size(), 1))});
            tab.sectors.LoadFrom(document_.GetStrategy(tab.name));
        }
        building = false;
        document_.PushProtectionsToAreas();
        ++builds;
    }
    [[nodiscard]] bool AnyTabModified() const override {
        return std::ranges::any_of(tabs, [](const Tab& tab) { return tab.sectors.IsDirty(); });
    }
    void SaveTabSettings() override {
        for (Tab& tab : tabs) tab.sectors.SaveTo(document_.GetStrategy(tab.name));
    }
    [[nodiscard]] bool WillProgram(int key, uint32_t first, uint32_t last) const override {
        const auto tab = std::ranges::find(tabs, key, &Tab::key);
        if (tab == tabs.end()) return false;
        const auto& map = document_.GetAreas().FindContext(key)->GetMap();
        for (size_t i = 0; i < map.size(); ++i) {
            if (map[i].end >= first && map[i].start <= last && !tab->sectors.GetFlag(static_cast<int>(i))) return false;
        }
        return true;
    }

    struct Tab {
        int key;
        std::string name;
        CSectorSettings sectors;
    };
    [[nodiscard]] Tab* FindTab(const std::string& name) {
        const auto found = std::ranges::find(tabs, name, &Tab::name);
        return found == tabs.end() ? nullptr : &*found;
    }

    std::vector<Tab> tabs;
    std::vector<std::string> brackets;
    int depth = 0;
    int builds = 0;
    bool building = false;
    bool aborted = false;

private:
    CUmbrinDoc& document_;
};

/// The user, with scripted answers.
class FakeUser : public DocumentUser {
public:
    Answer Ask(const std::string& text, Question /*kind*/) override {
        questions.push_back(text);
        if (answers.empty()) return Answer::No;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Tell(const std::string& text) override { told.push_back(text); }
    std::optional<HardwareChoice> ChooseConfiguration(const HardwareChoice& preset, bool /*projectOpen*/) override {
        ++dialogs;
        presets.push_back(preset);
        if (choices.empty()) return std::nullopt;
        const HardwareChoice choice = choices.front();
        choices.pop_front();
        return choice;
    }
    std::optional<ProjectEdition> EditProject(const ProjectEdition& preset) override {
        return editProject ? editProject(preset) : std::nullopt;
    }
    std::optional<Preferences> EditPreferences(const Preferences& preset) override {
        return editPreferences ? editPreferences(preset) : std::nullopt;
    }
    std::optional<std::string> ChooseNewProjectPath() override { return newProjectPath; }

    std::deque<Answer> answers;
    std::deque<HardwareChoice> choices;
    std::vector<HardwareChoice> presets;
    std::vector<std::string> questions;
    std::vector<std::string> told;
    int dialogs = 0;
    std::function<std::optional<ProjectEdition>(const ProjectEdition&)> editProject;
    std::function<std::optional<Preferences>(const Preferences&)> editPreferences;
    std::optional<std::string> newProjectPath;
};

/// The configuration dialog's answer for a device of our own tool.
inline HardwareChoice Choose(const std::string& device, bool demo = true) {
    return {"Tool", "USB", "Wire", device, "8", demo, {}};
}

/// The bytes of an address range of an area's image.
inline Bytes ImageBytes(CAreaContext& context, uint32_t first, uint32_t last) {
    Bytes bytes;
    for (uint64_t address = first; address <= last; ++address)
        bytes.push_back(context.GetByte(static_cast<uint32_t>(address)));
    return bytes;
}

}  // namespace kelmora::gui::test
