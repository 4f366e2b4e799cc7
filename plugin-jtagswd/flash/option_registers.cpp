#include "plugin-jtagswd/flash/option_registers.h"

#include <algorithm>
#include <utility>

#include "plugin-jtagswd/probe/words.h"

namespace kelmora::jtagswd {
namespace {

constexpr int FF = OptionRegister::kOnes;
constexpr int ZZ = OptionRegister::kZeros;

// clang-format off
constexpr OptionRegister kLargeOptr[] = {
    {0x00, "",              { 0,  1,  2,  3}},
    {0x04, "PCROPA Start ", { 4,  5,  6, FF}},
    {0x08, "PCROPA End ",   { 7,  8,  9, 10}},
    {0x0C, "WRP1A ",        {11, FF, 12, FF}},
    {0x10, "WRP2A ",        {13, FF, 14, FF}},
    {0x24, "PCROPB Start ", {15, 16, 17, FF}},
    {0x28, "PCROPB End ",   {18, 19, 20, FF}},
    {0x2C, "WRP1B ",        {21, FF, 22, FF}},
    {0x30, "WRP2B ",        {23, FF, 24, FF}},
};

constexpr OptionRegister kOptr[] = {
    {0x00, "",              { 0,  1,  2,  3}},
    {0x04, "PCROPA Start ", { 4,  5, FF, FF}},
    {0x08, "PCROPA End ",   { 6,  7, FF,  8}},
    {0x0C, "WRP1A ",        { 9, FF, 10, FF}},
    {0x10, "WRP2A ",        {11, FF, 12, FF}},
};
constexpr OptionRegister kOptrSecondBank[] = {
    {0x24, "PCROPB Start ", {13, 14, FF, FF}},
    {0x28, "PCROPB End ",   {15, 16, FF, FF}},
    {0x2C, "WRP1B ",        {17, FF, 18, FF}},
    {0x30, "WRP2B ",        {19, FF, 20, FF}},
};
constexpr OptionRegister kOptrSecondPcrop[] = {
    {0x14, "PCROPB Start ", {13, 14, FF, FF}},
    {0x18, "PCROPB End ",   {15, 16, FF, FF}},
};
constexpr OptionRegister kOptrMailbox[] = {
    {0x1C, "MBR ",          {17, 18, FF, FF}},
};

constexpr OptionRegister kCcr[] = {
    {0x000, "",         { 0,  1,  2,  3}},
    {0x00C, "PCROP1 ",  { 4,  5,  6,  7}},
    {0x014, "SECURE1 ", { 8,  9, 10, 11}},
    {0x01C, "WRP1 ",    {12, ZZ, ZZ, ZZ}},
    {0x024, "BCM7ADD ", {13, 14, 15, 16}},
};
constexpr OptionRegister kCcrSecondCore[] = {
    {0x02C, "BCM4ADD ", {17, 18, 19, 20}},
};
constexpr OptionRegister kCcrSecondBank[] = {
    {0x10C, "PCROP2 ",  {21, 22, 23, 24}},
    {0x114, "SECURE2 ", {25, 26, 27, 28}},
    {0x11C, "WRP2 ",    {29, ZZ, ZZ, ZZ}},
};
// clang-format on

constexpr uint32_t kFlashInterface = 0x40022000;
constexpr uint32_t kSecondBank = Bit(21);
constexpr bool BankLayout::*kNoSplit = &BankLayout::dualBank512K;

// clang-format off
constexpr std::pair<OptrBlock, OptrLayout> kOptrLayouts[] = {
//   block                    base             PcRop B  offset  dual bank                 half                          quarter                     registers
    {OptrBlock::OneBank,     {kFlashInterface, 0x44,    16,     0,                        kNoSplit,                     kNoSplit,                   {kOptr}}},
    {OptrBlock::BankPair,    {kFlashInterface, 0x44,    16,     kSecondBank,              &BankLayout::dualBank512K,    &BankLayout::dualBank256K,  {kOptr, kOptrSecondBank}}},
    {OptrBlock::SecondPcrop, {kFlashInterface, 0x34,    16,     0,                        kNoSplit,                     kNoSplit,                   {kOptr, kOptrSecondPcrop}}},
    {OptrBlock::Wide,        {kFlashInterface, 0x44,    17,     kSecondBank | Bit(22),    &BankLayout::dualBankPages1M, &BankLayout::dualBank512K,  {kLargeOptr}}},
    {OptrBlock::Mailbox,     {0x58004000,      0x34,    16,     0,                        kNoSplit,                     kNoSplit,                   {kOptr, kOptrSecondPcrop, kOptrMailbox}}},
};
// clang-format on

}  // namespace

const OptrLayout& OptrLayoutOf(const Chip& chip) {
    const auto* row = std::ranges::find(kOptrLayouts, chip.quirks.optr, &std::pair<OptrBlock, OptrLayout>::first);
    return row != std::end(kOptrLayouts) ? row->second : kOptrLayouts[0].second;
}

std::vector<OptionRegister> OptrRegisters(const Chip& chip) {
    std::vector<OptionRegister> registers;
    for (const std::span<const OptionRegister> part : OptrLayoutOf(chip).registers) {
        registers.insert(registers.end(), part.begin(), part.end());
    }
    return registers;
}

std::vector<OptionRegister> CcrRegisters(size_t optionByteCount) {
    std::vector<OptionRegister> registers(std::begin(kCcr), std::end(kCcr));
    if (optionByteCount > 26) registers.insert(registers.end(), std::begin(kCcrSecondCore), std::end(kCcrSecondCore));
    if (optionByteCount >= 22) registers.insert(registers.end(), std::begin(kCcrSecondBank), std::end(kCcrSecondBank));
    return registers;
}

}  // namespace kelmora::jtagswd
