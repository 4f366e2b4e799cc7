#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The fuzzed drivers: the bench's own probes and emulator, behind drivers that let the fuzzer edit their answers on the
// way to the product.
//
// The edits are three bytes each: how many transfers to pass over since the last edit, the offset of a byte in the
// answer (modulo its length), and a value to XOR into it; a value of 0 fails the transfer instead. A transfer without
// an answer can only fail.

#ifndef FUZZED_DRIVER_API
#define FUZZED_DRIVER_API
#endif

extern "C" {
/// Starts a new run of transfers; the edits stay the caller's and must live until the next call.
FUZZED_DRIVER_API void FuzzedAnswerEdits(const uint8_t* edits, size_t size);
}

namespace kelmora::fuzz {

class AnswerEdits {
public:
    void Start(std::span<const uint8_t> edits) {
        edits_ = edits;
        if (!edits_.empty()) passOver_ = edits_[0];
    }

    /// Whether the transfer goes through, after the edit that falls on it. `answer` is what it brought in.
    bool Apply(std::span<uint8_t> answer) {
        if (edits_.size() < kEditSize || passOver_-- != 0) return true;
        const uint8_t offset = edits_[1];
        const uint8_t value = edits_[2];
        Start(edits_.subspan(kEditSize));

        if (value == 0 || answer.empty()) return false;
        answer[offset % answer.size()] ^= value;
        return true;
    }

private:
    static constexpr size_t kEditSize = 3;

    std::span<const uint8_t> edits_;
    unsigned passOver_ = 0;
};

/// The edits of this driver.
AnswerEdits& Edits();

}  // namespace kelmora::fuzz
