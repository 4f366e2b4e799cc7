#pragma once

#include "plugin-jtagswd/flash/target.h"

namespace kelmora::jtagswd {

struct OptionChunk {
    uint32_t address;
    ConstByteSpan bytes;
    bool removesProtection;
};

enum class Verdict { Program, Skip, Refuse };

/// Code read-out protection can be changed only together with the read protection, and in certain ways. Tells the
/// user when a chunk goes against that.
[[nodiscard]] Verdict JudgeOptions(const Target& target, const OptionChunk& chunk);

}  // namespace kelmora::jtagswd
