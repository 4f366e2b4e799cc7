#include "simulator/ombrel/emulator.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/text.h"

namespace kelmora::sim::ombrel {
namespace {

enum Request : uint8_t {
    kCheckCompat = 0xB0,
    kEmuConf = 0xB1,
    kArmLoad = 0xB2,
    kLoadStat = 0xB3,
    kAbortLoad = 0xB4,
    kWriteSpi = 0xB6,
    kReadSpi = 0xB7,
    kConfChan1 = 0xB8,
    kWriteI2c = 0xB9,
    kReadI2c = 0xBA,
    kEmuReset = 0xBF
};
enum Status : uint8_t {
    kOk = 0x00,
    kBadRequest = 0x01,
    kBadParam = 0x04,
    kMendoTooOld = 0x05,
    kVirgin = 0x06,
    kLoading = 0x07,
    kConfDone = 0x08,
    kInitDone = 0x09,
    kNotLoaded = 0x0B
};

constexpr uint8_t kVendorRequest = 0x40, kToHost = 0x80, kTypeAndRecipient = 0x7F;
constexpr uint32_t kPacketSize = 512;
constexpr double kLeastVoltage = 1.65;
constexpr uint32_t kSyncFrameTicks = 1280;

struct Fpgas {
    std::string_view name;
    uint32_t idcode;
};
constexpr std::array kFpgas{Fpgas{"2S60", 0x120930DD}, Fpgas{"2S90", 0x020940DD}, Fpgas{"2S180", 0x020960DD}};

uint32_t MebFpga(const Bench& bench) {
    const std::string name = bench.Text("OmbrelFpga", "2S60");
    const auto known =
        std::ranges::find_if(kFpgas, [&](const Fpgas& fpga) { return EqualsIgnoringCase(fpga.name, name); });
    return known != kFpgas.end() ? known->idcode : ParseNumber(name).value_or(0);
}

/// A "major.minor" setting.
std::array<uint16_t, 2> Version(const Bench& bench, std::string_view key, std::string_view fallback) {
    const std::string setting = bench.Text(key, fallback);
    std::string_view text = setting;
    std::array<uint16_t, 2> version{};
    version[0] = static_cast<uint16_t>(TakeNumber(text).value_or(0));
    if (text.starts_with('.')) text.remove_prefix(1);
    version[1] = static_cast<uint16_t>(TakeNumber(text).value_or(0));
    return version;
}

/// The firmware reads the setup words as the bytes that the host sent, in order.
uint16_t Swapped(uint16_t word) {
    return static_cast<uint16_t>(word << 8 | word >> 8);
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t word, uint32_t size) {
    for (uint32_t shift = 8 * size; shift > 0;) bytes.push_back(static_cast<uint8_t>(word >> (shift -= 8)));
}

}  // namespace

Emulator::Emulator()
    : boards_(bench_, identity_.generation, MebFpga(bench_)),
      fpga_(MebFpga(bench_), identity_.generation == 2 ? 137 : 38) {}

int Emulator::Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                      uint16_t length) {
    if (!bench_.ServeCommand()) {
        if (requestType & kToHost) pending_.reset();
        return LIBUSB_ERROR_IO;
    }
    if ((requestType & kTypeAndRecipient) != kVendorRequest || (length != 0 && !data)) return LIBUSB_ERROR_PIPE;

    const Setup setup{request, Swapped(value), Swapped(index)};
    if (!(requestType & kToHost)) {
        pending_ = Pending{setup, Serve(setup, std::span(data, length), 1).front()};
        return length;
    }
    const std::vector<uint8_t> answer =
        pending_ && pending_->setup == setup ? std::vector{pending_->status} : Serve(setup, {}, length);
    pending_.reset();
    const size_t sent = std::min<size_t>(answer.size(), length);
    std::copy_n(answer.begin(), sent, data);
    return static_cast<int>(sent);
}

int Emulator::Bulk(uint8_t endpoint, uint8_t* data, int length, int* transferred) {
    *transferred = 0;
    if (!bench_.ServeCommand()) {
        if (endpoint == kBulkIn && !answers_.empty()) answers_.pop_front();  // The answer it carried is lost.
        return LIBUSB_ERROR_IO;
    }
    if (length < 0 || (length != 0 && !data)) return LIBUSB_ERROR_INVALID_PARAM;
    const auto bytes = std::span(data, static_cast<size_t>(length));

    if (endpoint == kBulkOut) {
        *transferred = length;
        if (fpga_.TakesStream())
            fpga_.Load(bytes);
        else
            TakeChannel1(bytes);
        return 0;
    }
    if (endpoint != kBulkIn) return LIBUSB_ERROR_NOT_FOUND;
    if (answers_.empty()) return LIBUSB_ERROR_TIMEOUT;

    std::vector<uint8_t>& answer = answers_.front();
    const size_t sent = std::min(answer.size(), bytes.size());
    std::copy_n(answer.begin(), sent, bytes.begin());
    *transferred = static_cast<int>(sent);
    answer.erase(answer.begin(), answer.begin() + static_cast<ptrdiff_t>(sent));
    // A transfer that is not a whole number of packets ends where the device's packet does not.
    const bool overflow = !answer.empty() && bytes.size() % kPacketSize != 0;
    if (answer.empty() || overflow) answers_.pop_front();
    return overflow ? LIBUSB_ERROR_OVERFLOW : 0;
}

void Emulator::ClearHalt(uint8_t endpoint) {
    if (endpoint == kBulkIn) answers_.clear();
}

void Emulator::ResetPort() {
    pending_.reset();
    answers_.clear();
}

std::vector<uint8_t> Emulator::Serve(const Setup& setup, std::span<const uint8_t> data, uint16_t length) {
    switch (setup.request) {
        case kCheckCompat: return CheckCompatibility(setup);
        case kEmuConf: return Configuration();
        case kArmLoad:
            Forget();
            fpga_.Arm();
            return {kOk};
        case kLoadStat: return {LoadStatus()};
        case kAbortLoad: Forget(); return {kOk};
        case kWriteSpi: return {boards_.Write(Bus::Spi, setup.index, setup.value, data)};
        case kWriteI2c: return {boards_.Write(Bus::I2c, setup.index, setup.value, data)};
        case kReadSpi: return ReadPeripheral(Bus::Spi, setup, length);
        case kReadI2c: return ReadPeripheral(Bus::I2c, setup, length);
        case kConfChan1: return {ConfigureChannel1(setup.value)};
        case kEmuReset:
            if (setup.value < 1 || setup.value > 3) return {kBadParam};
            Forget();
            return {kOk};
        default: return {kBadRequest};
    }
}

/// The host tells its own version; the firmware serves only those it was made for.
std::vector<uint8_t> Emulator::CheckCompatibility(const Setup& setup) const {
    const auto oldest = Version(bench_, "OmbrelOldestMendo", "0.5");
    const auto host = std::array{setup.value, setup.index};
    const auto firmware = Version(bench_, "OmbrelFirmware", "1.4");
    const auto bootcode = Version(bench_, "OmbrelBootcode", "1.2");
    std::vector<uint8_t> answer{static_cast<uint8_t>(host < oldest ? kMendoTooOld : kOk), 0};
    PutWord(answer, firmware[0], 2);
    PutWord(answer, firmware[1], 2);
    answer.push_back(static_cast<uint8_t>(bootcode[0]));
    answer.push_back(static_cast<uint8_t>(bootcode[1]));
    return answer;
}

std::vector<uint8_t> Emulator::Configuration() const {
    std::vector<uint8_t> answer{kOk, 0};
    PutWord(answer, boards_.ChainLength(), 2);
    for (const uint32_t word : boards_.ChainWords()) PutWord(answer, word, 4);
    return answer;
}

/// The answer holds as many registers as the host asks room for.
std::vector<uint8_t> Emulator::ReadPeripheral(Bus bus, const Setup& setup, uint16_t length) const {
    constexpr uint32_t kHeader = 2;
    std::vector<uint8_t> answer(std::max<uint32_t>(length, kHeader));
    const auto registers = std::span(answer).subspan(kHeader);
    const uint32_t ids = bus == Bus::Spi ? 5 : 3;
    answer[0] = setup.index < 1 || setup.index > ids ? uint8_t{kBadParam}
                                                     : boards_.Read(bus, setup.index, setup.value, registers);
    return answer;
}

uint8_t Emulator::LoadStatus() const {
    switch (fpga_.GetState()) {
        case Fpga::State::Virgin: return kVirgin;
        case Fpga::State::Loading: return kLoading;
        case Fpga::State::Configured: return kConfDone;
        case Fpga::State::Running: return kInitDone;
    }
    return kVirgin;
}

uint8_t Emulator::ConfigureChannel1(uint16_t mode) {
    if (mode > 1) return kBadParam;
    host_.reset();
    if (mode == 0) return kOk;
    const netlist::Design* design = fpga_.Design();
    if (!design) return kNotLoaded;

    const uint32_t clock = bench_.Number("BivoClock").value_or(16);
    WireLine line{chip_.get(), bench_.Voltage() >= kLeastVoltage,
                  [this] { return boards_.ClockRuns() && boards_.FollowsTarget(); },
                  clock == 0 ? 0 : static_cast<uint32_t>(std::lround(double{kSyncFrameTicks} / clock)),
                  bench_.Number("BivoBusyPolls").value_or(0)};
    host_.emplace(*design, static_cast<uint16_t>(bench_.Number("HostIntVersion").value_or(design->hostInterface)),
                  static_cast<uint16_t>(bench_.Number("HostIntStatus").value_or(0)), std::move(line));
    return kOk;
}

/// The FPGA loses its design, and channel 1 its meaning.
void Emulator::Forget() {
    host_.reset();
    fpga_.Clear();
    answers_.clear();
}

void Emulator::TakeChannel1(std::span<const uint8_t> message) {
    if (!host_) return;
    if (auto answer = host_->Serve(message)) answers_.push_back(std::move(*answer));
}

}  // namespace kelmora::sim::ombrel
