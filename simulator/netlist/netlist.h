#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The stand-in FPGA configuration streams of the bench. A real netlist is the FPGA maker's secret; ours carries only
// what the simulated FPGA needs in order to tell a whole and correct stream from anything else, and what the design
// inside it shows on the host interface. Multi-byte fields are big-endian:
//
//   0  4  magic "KNL1"              14  2  host-interface version   24  2  MCU ident
//   4  4  FPGA idcode it is for     16  2  controller version       26  2  PG net
//   8  4  stream length, in bytes   18  2  FPGA version             28  2  Evol net
//  12  1  design                    20  2  FPGA revision            30  .  filler
//  13  1  0                         22  2  MCU type                 -4  4  CRC-32 of all bytes before it
//
// The file around a stream is the emulator's: byte 0 is the crypt mode (0 plain, 1 enciphered), then the stream.

namespace kelmora::sim::netlist {

enum class DesignKind : uint8_t { Controller = 0, Proto = 1, Emulator = 2 };

struct Design {
    uint32_t fpga = 0;
    DesignKind kind = DesignKind::Controller;
    uint16_t hostInterface = 3;
    uint16_t controller = 0x0102;
    uint16_t version = 0x21;
    uint16_t revision = 0x04;
    uint16_t mcuType = 0;
    uint16_t mcuIdent = 0;
    uint16_t pgNet = 0;
    uint16_t evolNet = 0;
};

inline constexpr std::array<uint8_t, 4> kMagic{'K', 'N', 'L', '1'};
inline constexpr uint32_t kHeaderSize = 30;
inline constexpr uint32_t kSmallestStream = kHeaderSize + 4;

[[nodiscard]] uint32_t Crc32(std::span<const uint8_t> bytes);
[[nodiscard]] uint32_t LoadBig(const uint8_t* bytes, uint32_t size);

/// A whole stream of `length` bytes (at least kSmallestStream) for this design, with filler that looks like noise.
[[nodiscard]] std::vector<uint8_t> MakeStream(const Design& design, uint32_t length);

/// The design of a whole header; nothing when the bytes are not one.
[[nodiscard]] std::optional<Design> ReadHeader(std::span<const uint8_t> header);

/// The netlist cipher, the way the host deciphers it run backwards: 8-byte blocks of two 32-bit words, each least
/// significant byte first, six cycles.
using Key = std::array<uint32_t, 4>;
void EncipherBlock(const Key& key, std::span<uint8_t, 8> block);
/// Whole blocks are enciphered; the last (size mod 8) bytes stay plain.
void Encipher(const Key& key, std::span<uint8_t> bytes);

}  // namespace kelmora::sim::netlist
