/*
 * Models the registers through which the host works the chip's wire. The host writes command,
 * count, address and data, sets the start bit in the control register and then polls the status.
 * Start checks the request and does the first share of the job; each status read does another,
 * until Step reports done or error. Shares succeed only with a powered chip and timing words that
 * suit its synchronisation width, which Enter or a communication reset measures.
 */
#include "simulator/ombrel/wire_controller.h"

#include <cmath>
#include <vector>

namespace kelmora::sim::ombrel {
namespace {

// Word addresses.
constexpr uint32_t kVersion = 0x10C00, kStatus = 0x10C01, kCommand = 0x10C02, kCount = 0x10C03;
constexpr uint32_t kAddressHigh = 0x10C04, kAddressLow = 0x10C05, kData = 0x10C06, kControl = 0x10D06;
constexpr uint32_t kTiming = 0x10E00, kMeasuredWidth = 4, kActivation = 0x10FFF, kDebug = 0x10200;
// Offset in words from kData to the data read from the chip. The 255 bytes of the largest job take
// 128 words, so written and read data do not overlap.
constexpr uint32_t kReadData = 128;

enum Status : uint16_t { kDone = 0x01, kError = 0x02, kEntered = 0x04, kResetLineLow = 0x08 };
enum ControlBit : uint16_t {
    kMachineReset = 0x01,
    kStart = 0x02,
    kHighSpeed = 0x04,
    kCommunicationReset = 0x08,
    kEntry = 0x10,
    kResetLine = 0x80
};
enum Command : uint16_t { kReset, kReadOnTheFly, kWriteOnTheFly };
enum DebugBit : uint16_t { kFpgaReset = 0x02, kTestMode = 0x80 };

constexpr uint32_t kLargestCount = 255;

/// Where the line decoder puts its edges, as fractions of the synchronisation width: each threshold is a byte of a
/// timing word. The design starts with those of a 16 MHz chip.
struct Threshold {
    uint32_t word;
    uint32_t shift;
    double share;
};
constexpr std::array kThresholds{Threshold{0, 8, 5 / 64.0},  Threshold{0, 0, 9 / 64.0},   Threshold{1, 8, 10 / 64.0},
                                 Threshold{1, 0, 22 / 64.0}, Threshold{3, 8, 15 / 128.0}, Threshold{3, 0, 33 / 128.0}};
// Word 4 receives the measured width. For a width of 77, the first threshold, 0x06, stands against
// 77 * 5 / 64, about 6.
constexpr std::array<uint16_t, 5> kTimingAtStart{0x060B, 0x0C1B, 0x0000, 0x0914, 0x0000};

}  // namespace

WireController::WireController(const netlist::Design& design, WireLine line)
    : design_(design), line_(std::move(line)), timing_(kTimingAtStart) {}

// Releases the pins so that the chip is not left in reset or test mode when nothing drives them
// any more.
WireController::~WireController() {
    if (!line_.chip) return;
    if (resetLow_) line_.chip->SetResetPin(false);
    line_.chip->SetTestPin(false);
}

// Does not check the range: the address must lie between kStatus and kControl.
uint16_t& WireController::Register(uint32_t address) {
    return block_[address - kStatus];
}

std::optional<uint16_t> WireController::Read(uint32_t address) {
    if (address == kVersion) return design_.controller;
    if (address == kStatus) {
        // Taken before the step, so a poll shows what the one before it left: the poll that
        // finishes a job does not yet show kDone.
        const auto shown = static_cast<uint16_t>(status_ | (resetLow_ ? kResetLineLow : 0));
        if (job_) Step();
        return shown;
    }
    if (address > kStatus && address <= kControl) return Register(address);
    if (address - kTiming < timing_.size()) return timing_[address - kTiming];
    if (address == kActivation) return active_;
    if (address == kDebug && HasDebugRegister()) return debug_;
    return std::nullopt;
}

// True means that the address belongs to the controller; on false the host interface keeps the
// word itself.
bool WireController::Write(uint32_t address, uint16_t value) {
    if (address == kStatus) {
        status_ &= static_cast<uint16_t>(~value);  // Written ones clear.
    } else if (address == kControl) {
        Control(value);
    } else if (address > kStatus && address < kControl) {
        Register(address) = value;
    } else if (address - kTiming < kMeasuredWidth) {
        timing_[address - kTiming] = value;
    } else if (address == kActivation) {
        active_ = (value & 1) != 0;
    } else if (address == kDebug && HasDebugRegister()) {
        Debug(value);
    } else {
        // The version and the measured width are the controller's, though writing them changes nothing.
        return address == kVersion || address == kTiming + kMeasuredWidth;
    }
    return true;
}

// The order counts. The reset line follows the value even when the machine reset ends the call
// early. After that, communication reset and entry come before the start, so that one write can
// measure the width and start a job that is checked against it.
void WireController::Control(uint16_t value) {
    Register(kControl) = value;
    UpdateResetLine();
    if (value & kMachineReset) {
        job_.reset();
        status_ = 0;
        return;
    }
    if (!Runs()) return;
    if (value & kCommunicationReset) {
        // If the chip does not answer, the previously measured width stays.
        if (line_.chip && line_.powered && line_.chip->ResetCommunication())
            timing_[kMeasuredWidth] = static_cast<uint16_t>(line_.syncWidth);
    }
    if (value & kEntry) Enter();
    if (value & kStart) Start();
}

void WireController::Debug(uint16_t value) {
    debug_ = value;
    UpdateResetLine();
    if (line_.chip) line_.chip->SetTestPin((value & kTestMode) != 0);
}

// The control and debug registers can each hold the line low, so it rises only when both let go.
// The chip is told of changes, not of writes that leave the level as it was.
void WireController::UpdateResetLine() {
    const bool low = (Register(kControl) & kResetLine) || (HasDebugRegister() && (debug_ & kFpgaReset));
    if (low == resetLow_) return;
    resetLow_ = low;
    if (line_.chip) line_.chip->SetResetPin(low);
}

/// The entry sequence needs no thresholds: the chip answers it with the synchronisation frame, which is measured.
void WireController::Enter() {
    if (!line_.chip || !line_.powered) return;
    line_.chip->Enter();
    timing_[kMeasuredWidth] = static_cast<uint16_t>(line_.syncWidth);
    status_ |= kEntered;
}

bool WireController::TimingFits() const {
    const double width = line_.syncWidth;
    for (const Threshold& threshold : kThresholds) {
        const double nominal = threshold.share * width;
        const uint32_t programmed = timing_[threshold.word] >> threshold.shift & 0xFF;
        // A threshold may be off by an eighth plus one count: at width 128 a share of 10/64 gives
        // 20, and 17 to 23 pass.
        if (std::abs(programmed - nominal) > nominal / 8 + 1) return false;
    }
    // At width 0 thresholds of 0 and 1 would pass the loop, so a width not yet known is refused
    // here.
    return width != 0;
}

void WireController::Start() {
    // Cleared first, so that a poll cannot take the last job's result for this one's.
    status_ &= static_cast<uint16_t>(~(kDone | kError));
    const uint16_t command = Register(kCommand);
    const uint32_t count = Register(kCount);
    // A reset moves no data and may have any count; the other commands need 1 to 255 bytes.
    if (command > kWriteOnTheFly || (command != kReset && (count == 0 || count > kLargestCount))) {
        status_ |= kError;
        return;
    }
    // The address has 24 bits: 0x12 in the high register and 0x3456 in the low one give 0x123456.
    job_ = Job{command, static_cast<uint32_t>((Register(kAddressHigh) & 0xFF) << 16 | Register(kAddressLow)), count};
    Step();
}

/// One share of the job; the last one tells how it went.
void WireController::Step() {
    Job& job = *job_;
    const uint32_t steps = line_.busyPolls + 1;
    ++job.step;
    // Spreads the bytes over busyPolls + 1 steps: 10 bytes with busyPolls at 2 reach 3, 6 and then
    // 10, as the last division comes out even.
    const bool answered = Move(job, job.command == kReset ? 0 : job.count * job.step / steps);
    if (answered && job.step < steps) return;

    const auto speed = Register(kControl) & kHighSpeed ? bivo::Speed::High : bivo::Speed::Low;
    // The chip pointer may be used here because `answered` is tested first, and Move fails without
    // a chip.
    const bool done = answered && (job.command != kReset || line_.chip->ResetSystem(speed));
    status_ |= done ? kDone : kError;
    // Ends the life of what `job` refers to, so this must stay last.
    job_.reset();
}

// Moves the bytes from job.moved up to upTo, and advances job.moved only on success. The
// conditions are tested for each share, so timing words changed between polls can still fail a
// running job. A reset has no bytes and passes through for the tests alone.
bool WireController::Move(Job& job, uint32_t upTo) {
    if (!line_.chip || !line_.powered || !TimingFits()) return false;
    const auto speed = Register(kControl) & kHighSpeed ? bivo::Speed::High : bivo::Speed::Low;
    std::vector<uint8_t> bytes(upTo - job.moved);
    if (job.command == kWriteOnTheFly) {
        for (uint32_t i = 0; i < bytes.size(); ++i) {
            const uint32_t at = job.moved + i;
            // Even bytes sit in the high half of a word: byte 3 is the low half of the second
            // word.
            const uint16_t word = Register(kData + at / 2);
            bytes[i] = static_cast<uint8_t>(at % 2 ? word : word >> 8);
        }
        if (!bytes.empty() && !line_.chip->Write(speed, job.address + job.moved, bytes)) return false;
    } else if (job.command == kReadOnTheFly) {
        if (!bytes.empty() && !line_.chip->Read(speed, job.address + job.moved, bytes)) return false;
        for (uint32_t i = 0; i < bytes.size(); ++i) {
            const uint32_t at = job.moved + i;
            uint16_t& word = Register(kData + kReadData + at / 2);
            // Replaces one half and keeps the other, because a share may begin or end in the
            // middle of a word.
            word = static_cast<uint16_t>(at % 2 ? (word & 0xFF00) | bytes[i] : (word & 0x00FF) | bytes[i] << 8);
        }
    }
    job.moved = upTo;
    return true;
}

}  // namespace kelmora::sim::ombrel
