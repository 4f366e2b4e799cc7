#include "gui/model/project_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "gui/model/area_file_list.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kelmora::gui {
namespace {

constexpr char kUntitled[] = "Untitled";

/// The four keys that a project must have, in the order they are read.
constexpr const char* kRequiredKeys[] = {"PROTOCOL", "DEVICE", "Hardware", "Port"};

}  // namespace

void CProjectFile::SetUntitled() {
    pathName_ = kUntitled;
}

std::string CProjectFile::GetTitle() const {
    return open_ ? GetFileNameWithExt(pathName_) : kUntitled;
}

CStrategyBase* CProjectFile::GetStrategy(const std::string& section) {
    if (open_) {
        projectStrategy_.SetFileAndSection(pathName_, section);
        return &projectStrategy_;
    }
    registryStrategy_.SetSection(section);
    return &registryStrategy_;
}

std::optional<std::string> CProjectFile::OpenProblem(const std::string& path) {
    std::error_code error;
    if (!platform::ReadWholeFile(platform::PathFromText(path), error)) {
        return Format("Cannot open the project %s : %s", path.c_str(), error.message().c_str());
    }
    CProfileStrategy check;
    check.SetFileAndSection(path, kLastSettings);
    for (const char* key : kRequiredKeys) {
        std::string value;
        if (!check.ReadString(key, {}, value)) return check.GetLastErrorText();
    }
    return std::nullopt;
}

std::optional<std::string> CProjectFile::WriteProblem(const std::string& text) {
    const platform::Path path = platform::PathFromText(text);
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    errno = 0;
    if (!platform::OpenFile(path, "ab")) return errno != 0 ? std::strerror(errno) : "it cannot be opened";
    if (!existed) std::filesystem::remove(path, error);
    return std::nullopt;
}

HardwareChoice CProjectFile::ReadConfiguration(CStrategyBase& strategy, bool trimmed) {
    const auto read = [&](const char* key, const char* fallback) {
        std::string value;
        strategy.ReadString(key, fallback, value);
        return trimmed ? std::string(Trim(value)) : value;
    };
    HardwareChoice choice;
    choice.protocol = read("PROTOCOL", "");
    choice.device = read("DEVICE", "");
    choice.hardware = read("Hardware", "");
    choice.port = read("Port", "");
    choice.cpuFrequency = read("CpuFreq", "8");
    return choice;
}

Protections CProjectFile::ReadProtections(CStrategyBase& strategy, const std::string& device) {
    StringList names;
    AllProtectionNames(device, names);
    Protections protections;
    for (const std::string& name : names) {
        std::string value;
        strategy.ReadString(name, "1", value);
        protections.push_back({name, value == "0" ? 0 : 1});
    }
    return protections;
}

std::vector<CProjectFile::StoredValue> CProjectFile::ConfigurationValues(const HardwareChoice& choice) {
    std::vector<StoredValue> values{{"PROTOCOL", choice.protocol},
                                    {"DEVICE", choice.device},
                                    {"Hardware", choice.hardware},
                                    {"Port", choice.port},
                                    {"CpuFreq", choice.cpuFrequency}};
    for (const ProtectionState& protection : choice.protections) {
        values.push_back({protection.name, protection.state == 1 ? "1" : "0", true});
    }
    return values;
}

void CProjectFile::BeginSave(const std::string& path) {
    pathName_ = path;
    projectStrategy_.SetFileAndSection(pathName_, kLastSettings);
    projectStrategy_.BeginBatch();
}

void CProjectFile::BeginScratchCopy() {
    projectStrategy_.SetFileAndSection(pathName_, {});
    projectStrategy_.BeginBatch();
}

}  // namespace kelmora::gui
