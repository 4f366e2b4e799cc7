#include "debug-interface/commands/command_actions.h"

#include <algorithm>
#include <cctype>

#include "common/error_log.h"
#include "debug-interface/commands/help.h"
#include "debug-interface/services/library_version.h"

namespace kelmora::mendo {
namespace {

constexpr size_t kLongestPatternText = 512;

constexpr struct {
    bool ChipChanges::*flag;
    const char* word;
} kChangeWords[] = {{&ChipChanges::chipReset, "ChipReset "},
                    {&ChipChanges::memoryWrite, "MemoryWrite "},
                    {&ChipChanges::vectorTable, "VectorTableChange "}};

bool RequireAtMost(const Number& number, size_t limit = UINT32_MAX) {
    return (number.fits && number.value <= limit)
        || Fail(Error::BadParameters, "Number too large: %s", number.digits.c_str());
}

}  // namespace

void CommandActions::Run(std::string_view line) {
    debuggee_.changes = {};  // Only what a direct command changes is news to the debugger.
    ParseAndRun(line, *this);
    for (const auto& change : kChangeWords) unreported_.*change.flag |= debuggee_.changes.*change.flag;
}

size_t CommandActions::ReadAnswer(std::span<char> buffer) {
    const size_t size = std::min(buffer.size(), answer_.size());
    std::copy_n(answer_.begin(), size, buffer.begin());
    answer_.erase(0, size);
    return size;
}

bool CommandActions::MachineVersion() {
    mendoTrace("mendoGetMachineVersion");
    const std::string version = mendoGetDllVersion();
    if (!debuggee_.RequireTarget("mendoGetMachineVersion")) {
        Answer("Error while getting emulator version");
        return false;
    }
    std::string file = platform::PathToText(platform::ModulePath().filename());
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Answer(
        Format("QOR BIVO\n%s %s\n%s", file.c_str(), version.c_str(), debuggee_.target->Link().GetHardInfo().c_str()));
    mendoTrace("%s", answer_.c_str());
    return true;
}

void CommandActions::TraceDisplay(const std::string& file) const {
    mendoTrace("Parameter 5 = <%s>, length = %zu", file.c_str(), file.size());
    if (file.empty()) {
        mendoTrace("Set pFilename to NULL");
    } else {
        mendoTrace("pFileName[0] = 0x%02x", static_cast<unsigned char>(file[0]));
    }
}

bool CommandActions::FillMemory(const Number& address, const Number& count, const std::string& pattern) {
    mendoTrace("Fill Memory");
    if (pattern.size() > kLongestPatternText) return Fail(Error::PatternTooLarge);
    return RequireAtMost(address) && RequireAtMost(count, UINT16_MAX)
        && services_.memory.Fill(address.value, static_cast<uint16_t>(count.value), pattern);
}

bool CommandActions::LoadMemory(const Number& address, const Number& count, const std::string& text) {
    mendoTrace("Download Memory");
    return RequireAtMost(address) && RequireAtMost(count, text.size()) && debuggee_.RequireConfigured()
        && services_.memory.Download(address.value, {reinterpret_cast<const uint8_t*>(text.data()), count.value});
}

void CommandActions::Help(const std::string& topic) {
    mendoTrace("Help on :%s", topic.c_str());
    Answer(mendoDirectHelp(topic));
}

bool CommandActions::Discrepancy() {
    const char* text = debuggee_.chip.GetMcuDiscrepancy();
    if (text) Answer(text);
    return text != nullptr;
}

void CommandActions::GdbInfo() {
    std::string text;
    for (const auto& change : kChangeWords) {
        if (unreported_.*change.flag) text += change.word;
    }
    unreported_ = {};
    Answer(text);
}

void CommandActions::ExtendedFeatures() {
    Answer("ExtendedInfoline ExtendedDisassemble NonBlockingContinue GdbInfo GdbSoftwareBreakpointMechanism");
}

void CommandActions::SpyOpen(const std::string& file, const std::optional<std::string>& layers) {
    mendoTrace("%s", layers ? "SpyOpen" : "SpyOpen all");
    services_.spy.Open(file, layers.value_or("a"));
    EmptyAnswer();
}

void CommandActions::SpyClose(const std::optional<std::string>& layers) {
    mendoTrace("%s", layers ? "SpyClose" : "SpyClose (all)");
    services_.spy.Close(layers.value_or("a"));
    EmptyAnswer();
}

void CommandActions::DumpErrorLog() const {
    mendoTrace("DirCmd : ErrorLog");
    ErrorLog().Dump();
}

void CommandActions::EnableDirectBreaks(bool enable) {
    if (enable) {
        services_.directBreakpoints.Enable();
    } else {
        services_.directBreakpoints.Disable();
    }
    EmptyAnswer();
}

bool CommandActions::CellInfo() {
    EmptyAnswer();
    if (!debuggee_.RequireMcu("mendoDirectIcdBreakInfo")) return false;
    Answer(Format("version=1, nbCells=%zu\nhotbreak", debuggee_.cells.Count()));
    return true;
}

bool CommandActions::GetCellRegister(const std::string& name, const Number& cell) {
    if (!RequireAtMost(cell)) return false;
    const auto value = services_.directBreakpoints.Read(cell.value, name);
    if (value) Answer(Format("0x%08x", *value));
    return value.has_value();
}

bool CommandActions::SetCellRegister(const std::string& name, const Number& value, const Number& cell) {
    return EmptyAnswerIf(RequireAtMost(value) && RequireAtMost(cell)
                         && services_.directBreakpoints.Write(cell.value, name, value.value));
}

bool CommandActions::ListOptions() {
    std::string text;
    return services_.optionSession.List(text) && AnswerOptions(text);
}

bool CommandActions::ShowOptions() {
    std::string text;
    return services_.optionSession.Show(text) && AnswerOptions(text);
}

bool CommandActions::SetOption(const std::string& name, const std::string& value) {
    return EmptyAnswerIf(services_.optionSession.Set(name, value));
}

bool CommandActions::BeginOptions() {
    return EmptyAnswerIf(services_.optionSession.Begin());
}

bool CommandActions::EndOptions(bool acknowledged) {
    return EmptyAnswerIf(services_.optionSession.End(acknowledged));
}

bool CommandActions::EmptyAnswerIf(bool succeeded) {
    if (succeeded) EmptyAnswer();
    return succeeded;
}

bool CommandActions::AnswerOptions(const std::string& text) {
    EmptyAnswer();
    if (text.size() >= 2) Answer(text);
    return true;
}

}  // namespace kelmora::mendo
