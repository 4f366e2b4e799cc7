#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kelmora::test {

/// An Intel HEX file of `bytes` from `address` on, in records of 16 bytes, with an extended address record wherever
/// the upper half of the address changes.
std::string IntelHex(uint32_t address, std::span<const uint8_t> bytes);

}  // namespace kelmora::test
