#include "debug-interface/link/dravik/dravik_link.h"

#include <algorithm>
#include <array>
#include <vector>

#include "debug-interface/link/link_log.h"
#include "platform/clock.h"

namespace kelmora::mendo {
namespace {

using namespace std::chrono_literals;

constexpr uint8_t kJtagClass = 0xF2;
constexpr uint8_t kDfuClass = 0xF3;
constexpr uint8_t kBivoClass = 0xF4;
constexpr uint8_t kModeClass = 0xF5;
constexpr uint8_t kLeaveJtag = 0x21;
constexpr uint8_t kLeaveDfu = 0x07;

// The commands of the single-wire class.
constexpr uint8_t kEnter = 0x00;
constexpr uint8_t kLeave = 0x01;
constexpr uint8_t kGetVersion = 0x02;
constexpr uint8_t kSetSpeed = 0x03;
constexpr uint8_t kEntry = 0x04;
constexpr uint8_t kSrst = 0x05;
constexpr uint8_t kCommunicationReset = 0x06;
constexpr uint8_t kPinLow = 0x07;
constexpr uint8_t kPinRelease = 0x08;
constexpr uint8_t kGetStatus = 0x09;
constexpr uint8_t kWrite = 0x0A;
constexpr uint8_t kStartRead = 0x0B;
constexpr uint8_t kGetReadData = 0x0C;
constexpr uint8_t kGetBufferLength = 0x0D;
constexpr uint8_t kInternal = 0x20;

constexpr uint8_t kStatusOk = 0;
constexpr uint8_t kStatusBusy = 1;
constexpr uint8_t kLastKnownStatus = 16;

enum class ProbeMode : uint8_t { Dfu, MassStorage, Jtag, Bivo };

struct StatusMeaning {
    uint8_t status;
    const char* text;
    bool recover;
    BivoError error;
};

constexpr StatusMeaning kStatuses[] = {
    {2, "MENDO too old for Dravik firmware", false, BivoError::IncompatibleHardware},
    {3, "Command not implemented for Dravik", false, BivoError::NotImplemented},
    {4, "No answer from BIVO target", true, BivoError::Timeout},
    {5, "BIVO target sent NACK", true, BivoError::Communication},
    {6, "BIVO parity error detected", true, BivoError::Communication},
    {7, "BIVO direction error detected", true, BivoError::Communication},
    {9, "No voltage detected on BIVO connector", false, BivoError::NoVoltage},
    {10, "Unknown BIVO communication error", true, BivoError::Communication},
};

struct ResetCommand {
    ResetMode mode;
    uint8_t command;
};

constexpr ResetCommand kResets[] = {
    {ResetMode::Entry, kEntry},   {ResetMode::HotPlug, kEntry},
    {ResetMode::Srst, kSrst},     {ResetMode::Communication, kCommunicationReset},
    {ResetMode::PinLow, kPinLow}, {ResetMode::PinRelease, kPinRelease},
};

probe_request_t Request(uint8_t cdbLength, std::initializer_list<uint8_t> cdb, std::span<uint8_t> data = {}) {
    probe_request_t request;
    request.cdbLength = cdbLength;
    std::ranges::copy(cdb, request.cdb);
    request.data = data.data();
    request.dataLength = static_cast<uint32_t>(data.size());
    return request;
}

probe_request_t MemoryRequest(uint8_t cdbLength, uint8_t command, uint32_t address, size_t length) {
    const auto byte = [](size_t number, int index) { return static_cast<uint8_t>(number >> (8 * index)); };
    return Request(cdbLength,
                   {kBivoClass, command, byte(length, 1), byte(length, 0), 0, byte(address, 2), byte(address, 1),
                    byte(address, 0)});
}

template <typename Byte, typename Transfer>
bool InChunks(const char* name, uint32_t address, std::span<Byte> data, size_t limit, Transfer transfer) {
    for (size_t done = 0; done < data.size(); done += limit) {
        if (!transfer(address + static_cast<uint32_t>(done), data.subspan(done, std::min(limit, data.size() - done)))) {
            return LogFailure("Error in Dravik::%s(%zu bytes from 0x%06x), after %zu bytes", name, data.size(), address,
                              done);
        }
    }
    return true;
}

}  // namespace

bool cBivoDravik3::InitHard(std::string_view /*configuration*/, const platform::Path& folder, int probeIndex) {
    probeIndex_ = probeIndex;
    return LoadDriver(driver_.library, kDravikDriverName, folder) && BindDriver() && Connect();
}

bool cBivoDravik3::CloseHard() {
    if (!opened_) return true;
    probe_request_t leave = Request(2, {kBivoClass, kLeave});
    if (Transmit(leave) != kDravikSuccess) ErrorLog().Print("Error leaving Dravik BIVO mode");
    CloseProbe();
    return true;
}

bool cBivoDravik3::SetHostSpeedMode(HostSpeed speed) {
    const int mode = static_cast<int>(speed);
    const bool known = speed == HostSpeed::Low || speed == HostSpeed::High;
    return ((known || Fail(BivoError::BadParameter, "Bad speed mode: %d", mode))
            && Send(Request(3, {kBivoClass, kSetSpeed, static_cast<uint8_t>(mode)}), "SetHostSpeedMode")
            && WaitCommandStatus())
        || LogFailure("Error setting speed mode %d", mode);
}

bool cBivoDravik3::Reset(ResetMode mode) {
    return Connect() && (SendReset(mode) || LogFailure("Error in Dravik::Reset(%d)", static_cast<int>(mode)));
}

bool cBivoDravik3::MemoryRead(uint32_t address, std::span<uint8_t> data) {
    return MayRead() && InChunks("Read", address, data, bufferLength_, std::bind_front(&cBivoDravik3::ReadChunk, this));
}

bool cBivoDravik3::MemoryWrite(uint32_t address, std::span<const uint8_t> data) {
    return InChunks("Write", address, data, bufferLength_, std::bind_front(&cBivoDravik3::WriteChunk, this));
}

bool cBivoDravik3::InternalCmd(uint8_t code) {
    probe_request_t request = Request(10, {kBivoClass, kInternal, code});
    request.direction = probe_request_t::kToProbe;
    return Send(request, "InternalCmd");
}

bool cBivoDravik3::BindDriver() {
    const platform::Library& library = driver_.library;
    bound_ = library.Bind(driver_.reenumerate, "ZvMass_Enum_Reenumerate")
        && library.Bind(driver_.countDevices, "ZvMass_Enum_GetNbDevices")
        && library.Bind(driver_.getDevice, "ZvMass_Enum_GetDevice")
        && library.Bind(driver_.getDeviceInfo, "ZvMass_GetDeviceInfo")
        && library.Bind(driver_.openDevice, "ZvMass_OpenDevice")
        && library.Bind(driver_.closeDevice, "ZvMass_CloseDevice")
        && library.Bind(driver_.sendCommand, "ZvMass_SendCommand");
    if (!bound_) return Fail(BivoError::CannotLoadLibrary, "Can not Get Proc Address of some routine for Dravik");
    ErrorLog().Print("Routine connected");
    return true;
}

bool cBivoDravik3::Connect() {
    if (opened_) return true;
    if (!bound_) return SetError(BivoError::CannotLoadLibrary);
    if (!OpenProbe()) return SetError(BivoError::DravikConnection);
    opened_ = true;
    ErrorLog().Print("Dravik device connected");
    if (InitForBivo() && ReadVersion()) return true;

    // Left open, a probe that has been refused would pass for a good one at the next reset.
    CloseProbe();
    return LogFailure("Can not connect Dravik");
}

bool cBivoDravik3::OpenProbe() {
    constexpr int kVendorIdItem = 1002;
    constexpr int kProductIdItem = 1003;
    const auto check = [](int result, const char* failure) {
        return result == kDravikSuccess || LogFailure("%s", failure);
    };

    if (!check(driver_.reenumerate(), "Error getting connected Zv mass storage devices")) return false;
    const int count = driver_.countDevices();
    if (count <= 0) return LogFailure("No Dravik device connected");
    if (probeIndex_ < 0 || probeIndex_ >= count) return LogFailure("Bad Dravik device Id in parameter");
    uint16_t id = 0;
    return check(driver_.getDevice(probeIndex_, &device_), "Error getting Dravik device")
        && check(driver_.getDeviceInfo(device_, kVendorIdItem, &id, sizeof id), "Error getting VendorId")
        && check(driver_.getDeviceInfo(device_, kProductIdItem, &id, sizeof id), "Error getting ProductId")
        && check(driver_.openDevice(device_, &handle_), "Error opening Dravik device");
}

void cBivoDravik3::CloseProbe() {
    if (device_ && handle_ && driver_.closeDevice(device_, handle_) != kDravikSuccess) {
        ErrorLog().Print("Failure in ZvMass_CloseDevice");
    }
    device_ = handle_ = nullptr;
    opened_ = false;
}

bool cBivoDravik3::InitForBivo() {
    constexpr BivoError kTooOld = BivoError::IncompatibleHardware;
    std::array<uint8_t, 2> mode{};
    if (!Send(Request(2, {kModeClass}, mode), "GetCurrentMode")) {
        return Fail(kTooOld, "GetCurrentMode failed during initForBivo: probably too old DFU");
    }
    switch (static_cast<ProbeMode>(mode[0])) {
        case ProbeMode::Dfu:
            ErrorLog().Print("Exit DFU mode");
            if (!ChangeMode(kDfuClass, kLeaveDfu)) return Fail(kTooOld, "Failed exiting DFU mode: too old DFU ?");
            break;
        case ProbeMode::MassStorage: break;
        case ProbeMode::Jtag:
            ErrorLog().Print("Exit JTAG mode");
            if (!ChangeMode(kJtagClass, kLeaveJtag))
                return Fail(kTooOld, "Failed exiting JTAG mode: too old firmware ?");
            break;
        case ProbeMode::Bivo: return ReadBufferLength();
        default: return Fail(BivoError::DravikConnection, "Unknown Dravik mode: %d", mode[0]);
    }
    ErrorLog().Print("Enter BIVO mode");
    return (ChangeMode(kBivoClass, kEnter)
            || Fail(BivoError::ChipDoesNotAnswer, "Failed entering BIVO mode: bad signal voltage ?"))
        && ReadBufferLength();
}

bool cBivoDravik3::ChangeMode(uint8_t commandClass, uint8_t command) {
    probe_request_t request = Request(2, {commandClass, command});
    const int result = Transmit(request);
    return result == kDravikSuccess
        || Fail(BivoError::DravikCommunication, "Failed changing mode %d, %d (status = 0x%06x)", commandClass, command,
                result);
}

bool cBivoDravik3::ReadBufferLength() {
    std::array<uint8_t, 2> answer{};
    if (!Send(Request(2, {kBivoClass, kGetBufferLength}, answer), "GetBufferLength")) return false;
    const size_t length = answer[0] | answer[1] << 8;
    if (length == 0) return Fail(BivoError::IncompatibleHardware, "The Dravik firmware reports a buffer length of 0");
    bufferLength_ = length;
    return true;
}

bool cBivoDravik3::ReadVersion() {
    std::array<uint8_t, 8> answer{};
    const bool sent = Send(Request(3, {kBivoClass, kGetVersion, 1}, answer), "BivoGetVersion");
    const uint8_t apiVersion = answer[1];
    hardInfo_ = Format("Dravik Firmware %d.%02d\n", answer[2], answer[3]);
    return sent && DecodeStatus(answer[0])
        && (apiVersion != 0
            || Fail(BivoError::IncompatibleHardware, "Too old BIVO API version in the Dravik firmware: %d",
                    apiVersion));
}

bool cBivoDravik3::SendReset(ResetMode mode) {
    const auto* reset = std::ranges::find(kResets, mode, &ResetCommand::mode);
    if (reset == std::end(kResets)) return Fail(BivoError::BadParameter, "Bad reset mode: %d", static_cast<int>(mode));
    if (!Send(Request(10, {kBivoClass, reset->command}), "BivoReset")) return false;
    if (WaitCommandStatus()) return true;
    if (reset->command == kEntry) SetError(BivoError::ChipDoesNotAnswer);
    return false;
}

bool cBivoDravik3::ReadChunk(uint32_t address, std::span<uint8_t> data) {
    // The probe cannot send a USB packet of a single byte.
    constexpr size_t kPacketSize = 64;
    std::vector<uint8_t> fetched(data.size() + (data.size() % kPacketSize == 1 ? 1 : 0));
    const bool read = Send(MemoryRequest(10, kStartRead, address, data.size()), "RotfStart", BivoError::MemoryRead)
        && WaitCommandStatus() && Send(Request(10, {kBivoClass, kGetReadData}, fetched), "GetReadData");
    if (read) std::copy_n(fetched.begin(), data.size(), data.begin());
    return read;
}

bool cBivoDravik3::WriteChunk(uint32_t address, std::span<const uint8_t> data) {
    constexpr size_t kInlineAt = 8;
    probe_request_t request = MemoryRequest(16, kWrite, address, data.size());
    const auto head = data.first(std::min(data.size(), sizeof request.cdb - kInlineAt));
    std::ranges::copy(head, request.cdb + kInlineAt);

    std::vector<uint8_t> rest(data.begin() + std::ssize(head), data.end());
    if (rest.size() == 1) rest.push_back(0);  // The probe cannot move a single byte; pad to two.
    if (!rest.empty()) {
        request.direction = probe_request_t::kToProbe;
        request.data = rest.data();
        request.dataLength = static_cast<uint32_t>(rest.size());
    }
    return Send(request, "WotfStart", BivoError::MemoryWrite) && WaitCommandStatus();
}

int cBivoDravik3::Transmit(probe_request_t& request) const {
    return opened_ ? driver_.sendCommand(device_, handle_, &request, kDravikTimeoutMs) : 0;
}

bool cBivoDravik3::Send(probe_request_t request, const char* name, BivoError error) {
    const int result = Transmit(request);
    return result == kDravikSuccess || Fail(error, "Failed sending %s Cmd (status = 0x%06x)", name, result);
}

bool cBivoDravik3::WaitCommandStatus() {
    const platform::Deadline deadline(10s);
    do {
        std::array<uint8_t, 4> answer{};
        if (!Send(Request(10, {kBivoClass, kGetStatus}, answer), "GetCmdStatus")) return false;
        if (answer[0] != kStatusBusy) return DecodeStatus(answer[0]);
    } while (!deadline.Expired());
    ++consecutiveErrors_;
    return Fail(BivoError::DravikCommunication, "Timeout reached with BIVO busy");
}

bool cBivoDravik3::DecodeStatus(uint8_t status) {
    if (status == kStatusOk) {
        consecutiveErrors_ = 0;
        return true;
    }
    const auto* meaning = std::ranges::find(kStatuses, status, &StatusMeaning::status);
    if (meaning == std::end(kStatuses)) {
        return status > kLastKnownStatus
            ? Fail(BivoError::BadParameter, "Unknown status returned: %d", status)
            : Fail(BivoError::BadParameter, "Dravik additionnal status returned: %d", status);
    }
    ErrorLog().Print("%s", meaning->text);
    if (meaning->recover) ManageBivoCommError();
    return SetError(meaning->error);
}

}  // namespace kelmora::mendo
