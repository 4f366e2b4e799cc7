#pragma once

#include <algorithm>
#include <array>

#include "plugin-jtagswd/flash/target.h"

namespace kelmora::jtagswd {

/// Serves a walk's bytes from blocks that it reads ahead.
class BlockReader {
public:
    explicit BlockReader(Target& target) : target_(target) {}

    /// Leaves `byte` alone on failure.
    ReadStatus Read(uint32_t address, uint32_t last, uint8_t& byte) {
        if (address - start_ >= length_ && !Fetch(address, last)) return ReadStatus::Failed;
        byte = block_[address - start_];
        return ReadStatus::Ok;
    }

private:
    /// A block may reach into a gap of the map, where the chip has no memory. Only `address` itself has to be readable.
    bool Fetch(uint32_t address, uint32_t last) {
        start_ = address;
        length_ = std::min<size_t>(last - address, block_.size() - 1) + 1;
        while (length_ > 0 && target_.ReadData(address, ByteSpan(block_).first(length_)) != ReadStatus::Ok) {
            length_ = length_ > 1 ? (length_ + 3) / 4 : 0;
        }
        return length_ > 0;
    }

    Target& target_;
    std::array<uint8_t, 4096> block_{};
    uint32_t start_ = 0;
    size_t length_ = 0;
};

}  // namespace kelmora::jtagswd
