#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "debug-interface/services/services.h"

namespace kelmora::mendo {

/// A number as it was typed.
struct Number {
    uint32_t value = 0;
    bool fits = true;    ///< In 32 bits.
    std::string digits;  ///< Without "0x".
};

/// What the direct commands do, and the answer that they leave for the debugger to read.
class CommandActions {
public:
    explicit CommandActions(Services& services) : services_(services), debuggee_(services.debuggee) {}

    /// Parses and runs one line.
    void Run(std::string_view line);

    /// Moves the next part of the answer, its final zero included, into `buffer`, and gives its size.
    size_t ReadAnswer(std::span<char> buffer);
    void Answer(const std::string& text) { answer_ = text + '\0'; }
    void EmptyAnswer() { answer_.clear(); }

    bool MachineVersion();
    void TraceDisplay(const std::string& file) const;
    bool FillMemory(const Number& address, const Number& count, const std::string& pattern);
    bool LoadMemory(const Number& address, const Number& count, const std::string& text);
    void Help(const std::string& topic);
    bool Discrepancy();
    void GdbInfo();
    void ExtendedFeatures();

    void SpyOpen(const std::string& file, const std::optional<std::string>& layers);
    void SpyClose(const std::optional<std::string>& layers);
    void DumpErrorLog() const;

    void EnableDirectBreaks(bool enable);
    bool CellInfo();
    bool GetCellRegister(const std::string& name, const Number& cell);
    bool SetCellRegister(const std::string& name, const Number& value, const Number& cell);

    bool ListOptions();
    bool ShowOptions();
    bool SetOption(const std::string& name, const std::string& value);
    bool BeginOptions();
    bool EndOptions(bool acknowledged);

private:
    bool EmptyAnswerIf(bool succeeded);
    bool AnswerOptions(const std::string& text);

    Services& services_;
    Debuggee& debuggee_;
    std::string answer_;
    ChipChanges unreported_;
};

/// Runs the generated scanner and parser over a line. False when the line is wrong or its command has failed.
bool ParseAndRun(std::string_view line, CommandActions& actions);

}  // namespace kelmora::mendo
