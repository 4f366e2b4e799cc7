#include "debug-interface/link/ombrel/ombrel_link.h"

#include <algorithm>
#include <functional>

#include "common/error_log.h"
#include "debug-interface/link/link_log.h"
#include "platform/clock.h"
#include "platform/user.h"

namespace kelmora::mendo {
namespace {

using namespace std::chrono_literals;

// The controller's register block, in host-interface words.
constexpr uint32_t kVersionBlock = 0x10000;
constexpr uint32_t kDebugRegister = 0x10200;
constexpr uint32_t kControllerVersion = 0x10C00;
constexpr uint32_t kStatus = 0x10C01;
constexpr uint32_t kCommand = 0x10C02;
constexpr uint32_t kControl = 0x10D06;
constexpr uint32_t kTiming = 0x10E00;
constexpr uint32_t kActivation = 0x10FFF;
constexpr uint32_t kSourcePCommand = 0x2C01;

// Offsets in the block that starts at the status word.
constexpr size_t kAtCommand = 1;
constexpr size_t kAtCount = 2;
constexpr size_t kAtAddressHigh = 3;
constexpr size_t kAtAddressLow = 4;
constexpr size_t kAtData = 5;
constexpr size_t kAtReadData = kAtData + 128;
constexpr size_t kAtControl = 261;

namespace status {
constexpr uint16_t kDone = 0x01;
constexpr uint16_t kError = 0x02;
constexpr uint16_t kEntryDone = 0x04;
constexpr uint16_t kResetPinLow = 0x08;
constexpr uint16_t kCpctDataOk = 0x10;
}  // namespace status

namespace control {
constexpr uint16_t kHostReset = 0x01;
constexpr uint16_t kStart = 0x02;
constexpr uint16_t kHighSpeed = 0x04;
constexpr uint16_t kCommunicationReset = 0x08;
constexpr uint16_t kEntry = 0x10;
constexpr uint16_t kResetLow = 0x80;
}  // namespace control

namespace debug {
constexpr uint16_t kFpgaReset = 0x02;
constexpr uint16_t kTestMode = 0x80;
}  // namespace debug

enum Command : uint16_t { kBivoReset = 0, kReadOnTheFly = 1, kWriteOnTheFly = 2 };

constexpr size_t kChunk = 255;
constexpr int kCommandSeconds = 1;

constexpr uint32_t kFpga2s60 = 0x120930DD;
constexpr uint32_t kFpga2s90 = 0x020940DD;
constexpr uint32_t kFpga2s180 = 0x020960DD;

/// The netlists by FPGA: the prototype, those of the emulated MCUs in the order of kEmulatedMcus, and the plain one.
struct Netlists {
    uint32_t fpga;
    const char* fpgaName;
    const char* proto;
    std::array<const char*, 3> emulated;
    const char* plain;
};

constexpr const char* kEmulatedMcus[] = {"QOR8L-8K-BIVO_EMU", "QOR8S-8K-BIVO_EMU", "QOR8L-32K-BIVO_EMU"};
constexpr char kProtoMcu[] = "Zv79_EMULATOR";

constexpr Netlists kNetlists[] = {
    {kFpga2s60,
     "2S60",
     "config/proto_with_host_int_kt605_2s60.bin",
     {"config/qor8l-8k-bivo-emu_kt605_2s60_gp.bin", "config/qor8s-8k-bivo-emu_kt605_2s60_gp.bin",
      "config/qor8l-32k-bivo-emu_kt605_2s60_gp.bin"},
     "config/bivo_icc_kt605_2s60.bin"},
    {kFpga2s90,
     "2S90",
     "config/proto_with_host_int_kt605_2s90.bin",
     {"2s90-netlist-not-available", "2s90-netlist-not-available", "2s90-netlist-not-available"},
     "config/bivo_icc_kt605_2s90.bin"},
    {kFpga2s180,
     "2S180",
     "config/proto_with_host_int_kt605_2s180.bin",
     {"2s180-netlist-not-available", "2s180-netlist-not-available", "2s180-netlist-not-available"},
     "config/bivo_icc_kt605_2s180.bin"},
};

/// The width of the synchronisation frame that a configuration asks for, in controller ticks.
constexpr struct {
    const char* keyword;
    uint16_t width;
} kWidths[] = {{"BivoFreq_8", 160}, {"BivoFreq_10", 128}, {"BivoFreq_16", 80}};

bool Holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

constexpr size_t kHardInfoLimit = 254;

/// One step of the emulator's bring-up, and the line that its failure logs.
struct BringUpStep {
    const char* failure;
    std::function<bool()> run;
};

}  // namespace

cBivoOmbrel::cBivoOmbrel(AbortPoll abortPoll)
    : cBivoLink(LinkKind::Ombrel), abortPoll_(std::move(abortPoll)), ombrel_([this] {
          // A cancel is reported as the user's, whichever layer notices it.
          if (!abortPoll_ || !abortPoll_()) return false;
          SetError(BivoError::Aborted);
          return true;
      }) {}

bool cBivoOmbrel::Step(bool done, const char* failure) const {
    return done || LogFailure("%s", failure);
}

bool cBivoOmbrel::InitHard(std::string_view configuration, const platform::Path& folder, int /*probeIndex*/) {
    if (BringUp(configuration, folder)) return true;
    // Half brought up, the emulator is of no use, and held open it would be kept from everyone else.
    CloseHard();
    return false;
}

bool cBivoOmbrel::BringUp(std::string_view configuration, const platform::Path& folder) {
    ErrorLog().Print("cBivoOmbrel::InitHard");
    EmulatorConf conf;
    // Each step's failure logs its line, where it has one; the others log their own.
    const BringUpStep steps[] = {
        {"Failed opening communication with Ombrel", [&] { return OpenComm(folder); }},
        {nullptr, [&] { return RefuseSecondGeneration(); }},
        {"DLL/firmware incompatibility", [&] { return ombrel_.CheckMonitorCompatibility(0, 5, versions_); }},
        {"Failed getting Ombrel conf", [&] { return ombrel_.GetEmulatorConf(conf); }},
        {"Failed reseting the Ombrel", [&] { return ombrel_.EmuReset(2); }},
        {nullptr, [&] { return ChooseNetlist(configuration, folder, conf.meb.fpgaIdcode); }},
        {"Error loading FPGA", [&] { return ombrel_.DownloadFPGA(netlistPath_, true, true); }},
        {"Error configuring clock", [&] { return ombrel_.ConfigureClock(16000, 0); }},
        {nullptr, [&] { return WaitForSignalTap(configuration); }},
        {"Error configuring power follower", [&] { return ombrel_.ConfigurePowerFollower(1); }},
        {"Error configuring host int channel", [&] { return ombrel_.ConfigureChannel1ForDebug(); }},
        {"Error with hostint version", [&] { return ombrel_.GetAndCheckHostIntVersion(); }},
        {"Error getting BIVO version", [&] { return ReadControllerVersion(); }},
        {"Error activating BIVO on FPGA", [&] { return ActivateController(); }},
        {nullptr, [&] { return !emulatorNetlist_ || SetupSourceP(); }},
        {"Error getting Debug register initial value", [&] { return !emulatorNetlist_ || ReadDebugRegister(); }},
        {nullptr, [&] { return BuildHardInfo(conf); }},
    };
    return std::ranges::all_of(steps, [](const BringUpStep& step) {
        return step.run() || (step.failure != nullptr && LogFailure("%s", step.failure));
    });
}

bool cBivoOmbrel::ReadControllerVersion() {
    uint16_t version = 0;
    return ombrel_.HostIntRead(kControllerVersion, {&version, 1});
}

bool cBivoOmbrel::ActivateController() {
    return WriteWord(kActivation, 1);
}

bool cBivoOmbrel::ReadDebugRegister() {
    return ombrel_.HostIntRead(kDebugRegister, {&debug_, 1});
}

bool cBivoOmbrel::OpenComm(const platform::Path& folder) {
    if (ombrel_.IsOpen()) return true;
    ombrel_.Configure(ReadSettings(folder));
    return ombrel_.OpenComm();
}

bool cBivoOmbrel::RefuseSecondGeneration() const {
    // An emulator that is open already was let through when it was opened.
    return ombrel_.Generation() != 1
        || Fail(BivoError::UnknownHardware, "BIVO is currently possible only on Ombrel1 hardware");
}

bool cBivoOmbrel::WaitForSignalTap(std::string_view configuration) const {
    // Lets a logic analyser be set up on the freshly loaded FPGA.
    if (Holds(configuration, "SignalTap"))
        platform::Notify("Mendo", "fpga downloaded and pll started, ready to continue ?");
    return true;
}

bool cBivoOmbrel::ChooseNetlist(std::string_view configuration, const platform::Path& folder, uint32_t fpgaIdcode) {
    protoNetlist_ = Holds(configuration, kProtoMcu);
    emulatorNetlist_ =
        protoNetlist_ || std::ranges::any_of(kEmulatedMcus, [&](const char* mcu) { return Holds(configuration, mcu); });
    for (const auto& [keyword, width] : kWidths) {
        if (Holds(configuration, keyword)) width_ = width;
    }
    const auto* netlists = std::ranges::find(kNetlists, fpgaIdcode, &Netlists::fpga);
    if (netlists == std::end(kNetlists)) {
        return Fail(BivoError::UnknownHardware, "Unknown MEB FPGA: 0x%08lx", static_cast<unsigned long>(fpgaIdcode));
    }
    const char* name = netlists->plain;
    if (protoNetlist_) {
        name = netlists->proto;
    } else {
        for (size_t i = 0; i < std::size(kEmulatedMcus); ++i) {
            if (Holds(configuration, kEmulatedMcus[i])) {
                name = netlists->emulated[i];
                break;
            }
        }
    }
    netlistPath_ = platform::Locate(folder, name);
    return true;
}

bool cBivoOmbrel::BuildHardInfo(const EmulatorConf& conf) {
    const auto* netlists = std::ranges::find(kNetlists, conf.meb.fpgaIdcode, &Netlists::fpga);
    const char* fpgaName = netlists == std::end(kNetlists) ? "" : netlists->fpgaName;
    const auto u = [](unsigned value) { return static_cast<unsigned short>(value); };
    std::string text = Format(
        "FX2 Firmware %d.%02d\nOmbrel 0x%02hx\nMEB FPGA %s\nMEB archi 0x%02hx\nMEB pcb 0x%02hx\nMEB PLD 0x%02hx\n",
        versions_.firmwareMajor, versions_.firmwareMinor, u(conf.meb.type), fpgaName, u(conf.meb.architecture),
        u(conf.meb.boardId), u(conf.meb.version));
    std::array<uint16_t, 8> block{};
    if (!ombrel_.HostIntRead(kVersionBlock, block)) return false;
    text += emulatorNetlist_
        ? Format("MEB FPGA version  0x%02hx\nMEB FPGA revision 0x%02hx\nMCU type  0x%02hx\nMCU ident 0x%02hx\nPG net "
                 "0x%02hx\nEvol net 0x%02hx\n",
                 block[1], block[2], block[3], block[4], block[5], block[6])
        : Format("MEB FPGA version  0x%02hx\nMEB FPGA revision 0x%02hx\n", block[1], block[2]);
    if (text.size() > kHardInfoLimit) text.resize(kHardInfoLimit);
    hardInfo_ = text;
    ombrel_.Trace("%s", hardInfo_.c_str());
    ombrel_.Trace("EEPROM bootcode v%d.%d", versions_.bootcodeMajor, versions_.bootcodeMinor);
    return true;
}

bool cBivoOmbrel::CloseHard() {
    if (ombrel_.IsOpen()) ombrel_.CloseComm();
    return true;
}

void cBivoOmbrel::SetLogTraceOffAll() {
    ErrorLog().SetLogTraceOff();
    ombrel_.SetTrace(false);
}

bool cBivoOmbrel::SetHostSpeedMode(HostSpeed speed) {
    if (speed != speed_) {
        speed_ = speed;
        if (speed == HostSpeed::Low) {
            control_ &= static_cast<uint16_t>(~control::kHighSpeed);
        } else {
            control_ |= control::kHighSpeed;
        }
        return true;
    }
    // The bit goes out with the next control word.
    const bool high = (control_ & control::kHighSpeed) != 0;
    return high == (speed == HostSpeed::High)
        || Fail(BivoError::BadParameter, "Internal inconsistency detected in speed mode");
}

bool cBivoOmbrel::WriteWord(uint32_t address, uint16_t value) {
    return ombrel_.HostIntWrite(address, {&value, 1});
}

bool cBivoOmbrel::WriteControl(uint16_t value) {
    return WriteWord(kControl, value);
}

bool cBivoOmbrel::WriteDebug(uint16_t value, const char* failure) {
    debug_ = value;
    return Step(WriteWord(kDebugRegister, value), failure);
}

bool cBivoOmbrel::ResetHostStateMachine() {
    return Step(WriteControl(control_ | control::kHostReset) && WriteControl(control_),
                "Error resetting host BIVO state machine");
}

bool cBivoOmbrel::Reset(ResetMode mode) {
    const int number = static_cast<int>(mode);
    switch (mode) {
        case ResetMode::Entry:
        case ResetMode::EntryTestMode:
        case ResetMode::HotPlug: return Enter(mode);
        case ResetMode::Srst:
            return WriteWord(kCommand, kBivoReset) && WriteControl(control_ | control::kStart)
                && Step(WaitCommandDone(kCommandSeconds), "bivo RST cmd not done");
        case ResetMode::Communication:
            if (!WriteControl(control_ | control::kCommunicationReset)) return false;
            platform::Sleep(1ms);
            return AdjustCalibration();
        case ResetMode::PinLow:
            control_ |= control::kResetLow;
            if (!Step(WriteControl(control_), "Error activating reset on FPGA")) return false;
            return !protoNetlist_
                || WriteDebug(static_cast<uint16_t>((debug_ | debug::kFpgaReset) & ~debug::kTestMode),
                              "Error activating reset on FPGA");
        case ResetMode::PinRelease:
            control_ &= static_cast<uint16_t>(~control::kResetLow);
            if (!Step(WriteControl(control_), "Error releasing reset on FPGA")) return false;
            return !protoNetlist_
                || WriteDebug(static_cast<uint16_t>(debug_ & ~debug::kFpgaReset), "Error releasing reset on FPGA");
        case ResetMode::LeaveTestMode:
            return !emulatorNetlist_
                || WriteDebug(static_cast<uint16_t>(debug_ & ~(debug::kTestMode | debug::kFpgaReset)),
                              "Error exiting test mode");
    }
    return Fail(BivoError::BadParameter, "Bad reset mode: %d", number);
}

bool cBivoOmbrel::Enter(ResetMode mode) {
    if (!ResetHostStateMachine()) return false;
    const uint16_t entry = mode == ResetMode::HotPlug ? control::kEntry : control::kEntry | control::kResetLow;
    if (!WriteControl(entry)) return false;
    EntryState state = EntryState::Nothing;
    if (!WaitEntry(state)) {
        ErrorLog().Print("Target did not ACK the BIVO entry sequence");
        if (ResetHostStateMachine()) AdjustCalibration();
        // The line may be usable again, but the chip has not entered: say so rather than let the next read find out.
        // That is the error of the entry, whatever the wait and the recovery met on the way.
        return SetError(BivoError::ChipDoesNotAnswer);
    }
    if (state != EntryState::Entered) return Fail(BivoError::ChipDoesNotAnswer, "Can not enter BIVO mode");
    if (!SetHostSpeedMode(HostSpeed::Low) || !AdjustCalibration()) return false;
    return mode != ResetMode::EntryTestMode || !emulatorNetlist_
        || WriteDebug(debug_ | debug::kTestMode, "Error setting test mode");
}

bool cBivoOmbrel::WaitEntry(EntryState& state) {
    const platform::Deadline deadline(1s);
    RecordingPause pause;
    for (;;) {
        uint16_t value = 0;
        if (!ombrel_.HostIntRead(kStatus, {&value, 1})) {
            pause.End();
            return LogFailure("Error while getting status from Ombrel");
        }
        const auto report = [&](EntryState reached, const char* text) {
            pause.End();
            ErrorLog().Print("%s", text);
            state = reached;
            return true;
        };
        if (value & status::kError) return report(EntryState::Error, "BIVO error");
        if (value & status::kDone) return report(EntryState::Done, "BIVO done");
        if (value & status::kEntryDone) {
            report(EntryState::Entered, "BIVO mode entered");
            return Step(WriteWord(kStatus, value), "Error while clearing status bit");
        }
        if (value & status::kCpctDataOk) return report(EntryState::CpctDataOk, "BIVO CPCT data OK");
        if (value != 0 && value != status::kResetPinLow) {
            pause.End();
            state = EntryState::Error;
            return Fail(BivoError::Communication, "Unexpected value of BIVO stat register: 0x%02hx", value);
        }
        state = EntryState::Nothing;
        if (deadline.Expired()) {
            pause.End();
            ErrorLog().Print("BIVO: nothing done");
            ErrorLog().Print("%ds timeout has expired", 1);
            if (value == status::kResetPinLow) {
                ErrorLog().Print("BIVO: reset pin low");
                state = EntryState::ResetPinLow;
            }
            return SetError(BivoError::Timeout);
        }
    }
}

bool cBivoOmbrel::CommandFailed(BivoError error) {
    ResetHostStateMachine();
    ManageBivoCommError();
    SetError(error);
    ++consecutiveErrors_;
    return false;
}

bool cBivoOmbrel::WaitCommandDone(int seconds) {
    const platform::Deadline deadline{std::chrono::seconds(seconds)};
    RecordingPause pause;
    for (long loops = 1;; ++loops) {
        if (!ombrel_.HostIntRead(kStatus, block_)) {
            pause.End();
            ErrorLog().Print("Error while waiting for BIVO answer");
            ++consecutiveErrors_;
            return false;
        }
        const uint16_t value = block_[0];
        if (value & status::kError) {
            pause.End();
            ErrorLog().Print("BIVO returns error in Status reg");
            return CommandFailed(BivoError::Communication);
        }
        if (value & status::kDone) {
            pause.End();
            if (loops > 1) ErrorLog().Print("BIVO answered after %ld loops", loops);
            consecutiveErrors_ = 0;
            return true;
        }
        if (deadline.Expired()) {
            pause.End();
            ErrorLog().Print("%ds timeout has expired (%ld loops)", seconds, loops);
            if (value & status::kResetPinLow) {
                ErrorLog().Print("BIVO: reset pin low");
                return CommandFailed(BivoError::ApplicationReset);
            }
            return CommandFailed(BivoError::Timeout);
        }
        if (abortPoll_ && abortPoll_()) {
            pause.End();
            return Fail(BivoError::Aborted, "Bivo command cancelled by user");
        }
    }
}

bool cBivoOmbrel::RunCommand(uint16_t command, uint32_t address, size_t length, const char* failure) {
    block_[0] = 0;
    block_[kAtCommand] = command;
    block_[kAtCount] = static_cast<uint16_t>(length);
    block_[kAtAddressHigh] = static_cast<uint16_t>(address >> 16);
    block_[kAtAddressLow] = static_cast<uint16_t>(address);
    block_[kAtControl] = control_ | control::kStart;
    return ombrel_.HostIntWrite(kStatus, std::span<const uint16_t>(block_.data(), kCommandWords))
        && Step(WaitCommandDone(kCommandSeconds), failure);
}

bool cBivoOmbrel::MemoryRead(uint32_t address, std::span<uint8_t> data) {
    if (!MayRead()) return false;
    for (size_t done = 0; done < data.size(); done += kChunk) {
        const auto chunk = data.subspan(done, std::min(kChunk, data.size() - done));
        std::fill(block_.begin() + kAtData, block_.begin() + kAtControl, 0);
        if (!RunCommand(kReadOnTheFly, address + static_cast<uint32_t>(done), chunk.size(), "bivo ROTF cmd not done")) {
            return false;
        }
        for (size_t i = 0; i < chunk.size(); ++i) {
            const uint16_t word = block_[kAtReadData + i / 2];
            chunk[i] = static_cast<uint8_t>(i % 2 == 0 ? word >> 8 : word);
        }
    }
    return true;
}

bool cBivoOmbrel::MemoryWrite(uint32_t address, std::span<const uint8_t> data) {
    for (size_t done = 0; done < data.size(); done += kChunk) {
        const auto chunk = data.subspan(done, std::min(kChunk, data.size() - done));
        std::fill(block_.begin() + kAtData, block_.begin() + kAtControl, 0);
        for (size_t i = 0; i < chunk.size(); ++i) {
            uint16_t& word = block_[kAtData + i / 2];
            word = static_cast<uint16_t>(i % 2 == 0 ? (word & 0x00FF) | chunk[i] << 8 : (word & 0xFF00) | chunk[i]);
        }
        if (!RunCommand(kWriteOnTheFly, address + static_cast<uint32_t>(done), chunk.size(),
                        "bivo WOTF cmd not done")) {
            return false;
        }
    }
    return true;
}

bool cBivoOmbrel::AdjustCalibration() {
    ErrorLog().Print("cBivoOmbrel::AdjustCalibration");
    std::array<uint16_t, 5> timing{};
    if (!Step(ombrel_.HostIntRead(kTiming, timing), "Failure getting synch frame width")) return false;
    auto& [ctrl1, ctrl2, ctrl3, ctrl4, measured] = timing;
    if (measured != 0) width_ = measured;
    const uint32_t w = width_;
    if (w != 0) {
        ErrorLog().Print("Synch frame read width: 0x%02hx (freq=%.2f MHz)", width_, 1280.0 / w);
        ctrl3 |= 0xF0F0;
        ctrl1 = static_cast<uint16_t>(((5 * w >> 6) << 8) + ((9 * w >> 6) & 0xFF));
        ctrl2 = static_cast<uint16_t>(((10 * w >> 6) << 8) + ((22 * w >> 6) & 0xFF));
        ctrl4 = static_cast<uint16_t>(((15 * w >> 7) << 8) + ((33 * w >> 7) & 0xFF));
        if (!ombrel_.HostIntWrite(kTiming, timing)) return false;
    } else {
        ErrorLog().Print("Synch frame width is null: calibration not modified");
    }
    ErrorLog().Print("Configuration adv_ctrl1: 0x%04hx; adv_ctrl2: 0x%04hx; adv_ctrl4: 0x%04hx", ctrl1, ctrl2, ctrl4);
    return true;
}

bool cBivoOmbrel::SetupSourceP() {
    std::vector<std::pair<uint32_t, uint16_t>> writes = {
        {kSourcePCommand, 0x0102}, {kSourcePCommand + 1, 0xC020}, {kSourcePCommand, 0x0103}};
    for (const uint16_t value : std::initializer_list<uint16_t>{0x401, 0xBFF, 0xCFF, 0xDFF, 0xEFF, 0xFFF}) {
        writes.emplace_back(kSourcePCommand, 0x0102);
        for (uint32_t i = 1; i <= 5; ++i) writes.emplace_back(kSourcePCommand + i, value);
        writes.emplace_back(kSourcePCommand, 0x0509);
    }
    for (const auto& [address, value] : writes) {
        if (!WriteWord(address, value)) {
            return LogFailure("Error in SourceP at addr 0x%06lx", static_cast<unsigned long>(address));
        }
    }
    return true;
}

}  // namespace kelmora::mendo
