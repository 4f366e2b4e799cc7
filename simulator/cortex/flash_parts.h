#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "simulator/cortex/memory.h"

// The pieces that the flash controllers of all families are made of.
namespace kelmora::sim::cortex {

[[nodiscard]] constexpr uint32_t Bit(uint32_t position) {
    return 1U << position;
}

[[nodiscard]] constexpr uint32_t Field(uint32_t word, uint32_t lowest, uint32_t width) {
    return word >> lowest & (Bit(width) - 1);
}

/// Opens to its two keys in order. Anything else jams it until the next reset; while open it ignores keys.
class KeyLock {
public:
    KeyLock(uint32_t first, uint32_t second) : first_(first), second_(second) {}

    void Offer(uint32_t key) {
        if (state_ == State::kLocked) {
            state_ = key == first_ ? State::kHalfOpen : State::kJammed;
        } else if (state_ == State::kHalfOpen) {
            state_ = key == second_ ? State::kOpen : State::kJammed;
        }
    }
    void Lock() {
        if (IsOpen()) Reset();
    }
    void Reset() { state_ = State::kLocked; }

    [[nodiscard]] bool IsOpen() const { return state_ == State::kOpen; }
    [[nodiscard]] uint32_t IfLocked(uint32_t bits) const { return IsOpen() ? 0 : bits; }

private:
    enum class State { kLocked, kHalfOpen, kOpen, kJammed };

    uint32_t first_;
    uint32_t second_;
    State state_ = State::kLocked;
};

/// A status register. An operation keeps it busy for some polls, and its outcome shows only after them. A store that
/// arrives while it is busy is lost, and only the error flag that it raises tells of it.
class StatusRegister {
public:
    static constexpr int kProgramPolls = 3;
    static constexpr int kErasePolls = 6;

    StatusRegister(uint32_t busy, bool hangs) : busy_(busy), hangs_(hangs) {}

    void Begin(int polls, uint32_t outcome) {
        flags_ |= outcome_;
        outcome_ = outcome;
        polls_ = polls;
    }
    void Raise(uint32_t flags) { flags_ |= flags; }
    /// False, with `error` raised, while an operation is under way.
    [[nodiscard]] bool TakesStore(uint32_t error) {
        if (polls_ > 0) Raise(error);
        return polls_ == 0;
    }
    void Clear(uint32_t flags) { flags_ &= ~flags; }
    void Reset() { *this = {busy_, hangs_}; }

    uint32_t Poll() {
        if (polls_ > 0) {
            if (!hangs_) --polls_;
            return flags_ | busy_;
        }
        flags_ |= outcome_;
        outcome_ = 0;
        return flags_;
    }

private:
    uint32_t busy_;
    bool hangs_;
    uint32_t flags_ = 0;
    uint32_t outcome_ = 0;
    int polls_ = 0;
};

/// Collects the words of a programming unit, which must come in order from the unit's start.
class WriteLatch {
public:
    enum class State { kFilling, kFull, kMisaligned };

    State Add(uint32_t address, uint32_t word, uint32_t unit) {
        if (unit_.size == 0) unit_.start = address / unit * unit;
        if (address != unit_.start + unit_.size) {
            Clear();
            return State::kMisaligned;
        }
        words_[unit_.size / 4] = word;
        unit_.size += 4;
        return unit_.size == unit ? State::kFull : State::kFilling;
    }
    void Clear() { unit_ = {}; }

    [[nodiscard]] Range Unit() const { return unit_; }
    [[nodiscard]] bool AllZero() const {
        return std::ranges::all_of(std::span(words_).first(unit_.size / 4), [](uint32_t word) { return word == 0; });
    }
    void ProgramInto(Memory& memory) const {
        for (uint32_t at = 0; at < unit_.size; at += 4) memory.Program(unit_.start + at, 4, words_[at / 4]);
    }

private:
    Range unit_;
    std::array<uint32_t, 32> words_{};
};

}  // namespace kelmora::sim::cortex
