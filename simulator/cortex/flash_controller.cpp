/*
 * Builds the flash controller for a chip's family and does the work that the families share. Read
 * and Write send an address either to the family's registers or to one of the memories. What may
 * be read or changed depends on the level and on a list of guarded zones. SetLevel clears that
 * list, so it has to come before the AddGuard calls that fill it.
 */
#include "simulator/cortex/flash_controller.h"

namespace kelmora::sim::cortex {
namespace {

constexpr uint32_t kRegisterBlock = 0x400;

std::unique_ptr<FlashController> Make(const ChipModel& model, const Bench& bench) {
    switch (model.family) {
        case Family::kObr: return MakeObrController(model, bench);
        case Family::kOptcr: return MakeOptcrController(model, bench);
        case Family::kPecr: return MakePecrController(model, bench);
        case Family::kOptr: return MakeOptrController(model, bench);
        case Family::kCcr: break;
    }
    return MakeCcrController(model, bench);
}

}  // namespace

std::unique_ptr<FlashController> FlashController::PowerUp(const ChipModel& model, const Bench& bench) {
    auto controller = Make(model, bench);
    const std::string chip = NameOf(model);
    controller->flash_.Load(bench, chip, "flash.bin");
    controller->extra_.Load(bench, chip, model.dataBytes != 0 ? "data.bin" : "otp.bin");
    controller->options_.Load(bench, chip, "options.bin");
    // Reset loads the options, so it must follow the loading of their memory above.
    controller->Reset();
    return controller;
}

FlashController::FlashController(const ChipModel& model, const Bench& bench, uint8_t erased)
    : model_(model), hangs_(bench.Number("StuckBusy") == 1U), flash_({kFlashStart, model.flashKiB * kKiB}, erased) {}

void FlashController::Store(const Bench& bench) const {
    for (const Memory* memory : {&flash_, &extra_, &options_}) memory->Store(bench, NameOf(model_));
}

std::optional<uint32_t> FlashController::Read(uint32_t address, uint32_t size) {
    // Below the block the subtraction wraps to a huge offset, so one comparison checks both ends.
    if (const uint32_t offset = address - model_.registers; offset < kRegisterBlock) {
        const auto word = ReadRegister(offset / 4 * 4);
        if (!word || size == 4) return word;
        // A halfword at offset 0x0E takes the word at 0x0C and shifts it right by 16. Whole words
        // have returned already, as Field cannot take a width of 32.
        return Field(*word, offset % 4 * 8, size * 8);
    }
    for (const Memory* memory : {&flash_, &extra_, &factoryData_}) {
        // A refused read goes on to ReadOptions, which finds nothing there and so gives a bus
        // fault.
        if (memory->Holds(address, size) && MayRead({address, size})) return memory->Get(address, size);
    }
    return ReadOptions(address, size);
}

std::optional<uint32_t> FlashController::ReadOptions(uint32_t address, uint32_t size) {
    if (!options_.Holds(address, size)) return std::nullopt;
    return options_.Get(address, size);
}

bool FlashController::Write(uint32_t address, uint32_t size, uint32_t value) {
    if (const uint32_t offset = address - model_.registers; offset < kRegisterBlock) {
        return size == 4 && WriteRegister(offset, value);
    }
    for (Memory* memory : {&flash_, &extra_, &options_}) {
        if (memory->Holds(address, size)) return WriteMemory(*memory, address, size, value);
    }
    return false;
}

FlashController::Level FlashController::LevelOf(uint32_t readoutByte) {
    if (readoutByte == 0xAA) return Level::kOpen;
    return readoutByte == 0xCC ? Level::kSealed : Level::kReadProtected;
}

void FlashController::SetLevel(Level level) {
    level_ = level;
    zones_.clear();
}

void FlashController::AddGuard(Range range, Guard guard) {
    if (range.size != 0) zones_.push_back({range, guard});
}

bool FlashController::MayRead(Range range) const {
    return IsOpen() && std::ranges::none_of(zones_, [range](const Zone& zone) {
               return zone.guard == Guard::kExecuteOnly && zone.range.Overlaps(range);
           });
}

bool FlashController::MayChange(Range range) const {
    return IsOpen() && std::ranges::none_of(zones_, [range](const Zone& zone) { return zone.range.Overlaps(range); });
}

bool FlashController::EraseFlash(Range range) {
    // Covers accepts an empty range, so that case is refused separately.
    if (range.size == 0 || !flash_.Addresses().Covers(range) || !MayChange(range)) return false;
    flash_.Erase(range);
    return true;
}

// Compares with the level still in force, so it must be called before SetLevel. It erases
// directly, since EraseFlash refuses while the chip is read-protected.
bool FlashController::WipeIfUnprotecting(Level next) {
    if (level_ != Level::kReadProtected || next != Level::kOpen) return false;
    flash_.Erase(flash_.Addresses());
    return true;
}

void FlashController::SetFactoryData(Range range, uint32_t sizeAt) {
    factoryData_ = Memory(range, 0);
    // The size is a little-endian halfword in KiB: 2048 is stored as 00 08.
    factoryData_.Set(sizeAt, 2, model_.flashKiB);
}

}  // namespace kelmora::sim::cortex
