#include "gui/frame/device_report.h"

#include "gui/frame/text_pane.h"
#include "gui/model/document.h"
#include "gui/model/option_byte.h"
#include "gui/views/dump_view.h"
#include "platform/text.h"

namespace kelmora::gui {
namespace {

class Report {
public:
    explicit Report(COutputEditWnd& text) : text_(text) {}

    void Plain(const std::string& line) { text_.AppendText(QString::fromStdString(line)); }
    void Title(const std::string& line) { text_.AppendText(QString::fromStdString(line), TextStyle::Title); }
    void Highlight(const std::string& line) { text_.AppendText(QString::fromStdString(line), TextStyle::Error); }

private:
    COutputEditWnd& text_;
};

/// The area's files with their checksums, then whether it is programmed.
std::string FileLines(const CAreaContext& context, const CAreaFileList& files) {
    std::string lines;
    for (const std::string& path : files.GetPaths()) {
        lines += "File: " + GetFileNameWithExt(path) + " Checksum: " + files.TagOf(path) + "\r\n";
    }
    if (files.GetPaths().empty()) lines += "No File\r\n";
    return lines + (context.IsProgrammed() ? "Programmed" : "Not programmed");
}

/// The next serial number as wide as its length in bytes: a high part of up to four bytes, then four low bytes.
std::string SerialNumberText(const CPrjSettings& settings) {
    const uint32_t length = settings.GetInt(CPrjSettings::kLength);
    const uint32_t high = settings.GetInt(CPrjSettings::kHighBase);
    const uint32_t low = settings.GetInt(CPrjSettings::kLowBase);
    // Two digits to a byte, with leading zeros.
    const auto bytes = [](uint32_t value, uint32_t count) {
        const uint32_t kept = count >= 4 ? value : value & ((1U << (8 * count)) - 1);
        return Format("%0*X", static_cast<int>(2 * count), kept);
    };
    if (length >= 1 && length <= 4) return bytes(low, length);
    return (length >= 5 && length <= 8 ? bytes(high, length - 4) : Format("%X", high)) + bytes(low, 4);
}

bool HoldsSerialNumber(CUmbrinDoc& document, const CAreaContext& context) {
    CPrjSettings& settings = document.ProjectSettings();
    if (!document.IsProjectOpen() || settings.GetInt(CPrjSettings::kEnableSerial) == 0) return false;
    const uint32_t start = settings.GetInt(CPrjSettings::kStartAddress);
    for (const CSingleMap& line : context.GetMap()) {
        if (line.start <= start && start <= line.end) return true;
    }
    return false;
}

std::string ChecksumLine(CAreaContext& context) {
    const auto sums = context.Checksum();
    return Format("Memory checksum: 0x%lX\r\n",
                  static_cast<unsigned long>(static_cast<uint32_t>(sums ? sums->image : 0)));
}

void WriteMemoryArea(Report& report, CUmbrinDoc& document, CAreaContext& context, const CAreaFileList& files) {
    report.Title(context.GetName() + " status:");
    report.Plain(std::string(context.IsModified() ? " *" : "") + "\r\n");
    const std::vector<CSingleMap>& map = context.GetMap();
    for (size_t line = 0; line < map.size();) {
        const uint32_t first = map[line].start;
        uint32_t last = map[line].end;
        while (++line < map.size() && last != 0xFFFFFFFF && map[line].start == last + 1) last = map[line].end;
        report.Plain(Format("[0x%06X - 0x%06X]\r\n", first, last));
    }
    report.Plain(FileLines(context, files) + "\r\n");
    if (HoldsSerialNumber(document, context)) {
        report.Plain("Next Serial Number Value: 0x" + SerialNumberText(document.ProjectSettings()) + "\r\n");
    }
    report.Plain(ChecksumLine(context));
    for (const CProtectMode& mode : context.GetProtectModes()) {
        if (mode.on) report.Highlight(Format("%s : ON\n", mode.name.c_str()));
    }
    report.Plain("\r\n");
}

void WriteOptionArea(Report& report, COptionContext& context, const CAreaFileList& files) {
    report.Title(context.GetName() + " status:");
    report.Plain(std::string(context.IsModified() ? " *" : "") + "\r\n");
    report.Plain(FileLines(context, files) + "\r\n");
    int index = 0;
    for (const CNameByte& named : context.GetNameBytes()) {
        if (named.byte) report.Plain(Format("Option byte %d: %02X\r\n", index, named.byte->GetCurrentValue()));
        ++index;
    }
    report.Plain(ChecksumLine(context));
}

}  // namespace

void WriteDeviceReport(COutputEditWnd& text, CUmbrinDoc& document, const std::vector<CTabView*>& tabs) {
    Report report(text);
    report.Title("PROJECT:");
    report.Plain("\r\n" + (document.IsProjectOpen() ? "FileName: " + document.GetTitle() : "no project") + "\r\n\r\n");
    report.Title("CONFIGURATION:");
    report.Plain(std::string(document.IsConfigurationChanged() ? " *" : "") + "\r\n");
    report.Plain("Hardware: " + document.GetChoice().hardware + "\r\n");
    report.Plain("Programming mode: " + document.GetChoice().protocol + "\r\n");
    report.Plain("Device name: " + document.GetDevice() + "\r\n");
    report.Plain("Port: " + document.GetChoice().port + "\r\n");
    if (!document.GetChoice().cpuFrequency.empty())
        report.Plain("Cpu Frequency: " + document.GetChoice().cpuFrequency + "\r\n");
    if (document.IsRomMode()) report.Highlight("ROM MODE Selected\r\n");
    report.Plain("\r\n");

    for (CTabView* tab : tabs) {
        if (dynamic_cast<CDumpView*>(tab)) WriteMemoryArea(report, document, tab->GetContext(), tab->GetFiles());
    }
    for (CTabView* tab : tabs) {
        if (auto* options = dynamic_cast<COptionContext*>(&tab->GetContext());
            options && !dynamic_cast<CDumpView*>(tab)) {
            WriteOptionArea(report, *options, tab->GetFiles());
        }
    }
}

}  // namespace kelmora::gui
