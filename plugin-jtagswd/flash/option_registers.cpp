#include "plugin-jtagswd/flash/option_registers.h"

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

template <size_t Count>
void Add(std::vector<OptionRegister>& registers, bool present, const OptionRegister (&more)[Count]) {
    if (!present) return;
    for (const OptionRegister& row : more) registers.push_back(row);
}

}  // namespace

std::vector<OptionRegister> OptrRegisters(const Chip& chip) {
    std::vector<OptionRegister> registers;
    Add(registers, chip.Is(0x470), kLargeOptr);
    Add(registers, !chip.Is(0x470), kOptr);
    Add(registers, chip.Is(0x415, 0x461), kOptrSecondBank);
    Add(registers, chip.Is(0x460, 0x495), kOptrSecondPcrop);
    Add(registers, chip.Is(0x495), kOptrMailbox);
    return registers;
}

std::vector<OptionRegister> CcrRegisters(size_t optionByteCount) {
    std::vector<OptionRegister> registers;
    Add(registers, true, kCcr);
    Add(registers, optionByteCount > 26, kCcrSecondCore);
    Add(registers, optionByteCount >= 22, kCcrSecondBank);
    return registers;
}

}  // namespace kelmora::jtagswd
