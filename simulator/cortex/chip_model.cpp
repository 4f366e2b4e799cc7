/*
 * Holds the table of chips that can be simulated and picks one from the bench's settings. ChipOn
 * compares the setting with the name that NameOf makes from a row's id, and returns a copy of the
 * row that matches. The flash controller is chosen by that copy's family and sized by its
 * flashKiB, so a size changed here reaches the simulated flash too. The table holds each id once,
 * which matters because the search ends at the first match.
 */
#include "simulator/cortex/chip_model.h"

#include "platform/text.h"

namespace kelmora::sim::cortex {
namespace {

using enum Family;
using enum Cpu;

// clang-format off
constexpr ChipModel kChips[] = {
    // id   family  core RAM  flash page    registers   traits, data EEPROM
    {0x410, kObr,   kM3, 10,  128,  1024,   0x40022000},
    {0x412, kObr,   kM3, 4,   32,   1024,   0x40022000},
    {0x414, kObr,   kM3, 32,  512,  2048,   0x40022000},
    {0x418, kObr,   kM3, 20,  256,  2048,   0x40022000},
    {0x420, kObr,   kM3, 8,   128,  1024,   0x40022000},
    {0x424, kObr,   kM3, 10,  32,   1024,   0x40022000},
    {0x428, kObr,   kM3, 32,  512,  2048,   0x40022000},
    {0x430, kObr,   kM3, 96,  1024, 2048,   0x40022000, kTwoBanks},
    {0x422, kObr,   kM4, 40,  256,  2048,   0x40022000, kLevel2},
    {0x432, kObr,   kM4, 32,  256,  2048,   0x40022000, kLevel2},
    {0x438, kObr,   kM4, 12,  64,   2048,   0x40022000, kLevel2},
    {0x439, kObr,   kM4, 16,  64,   2048,   0x40022000, kLevel2},
    {0x446, kObr,   kM4, 64,  512,  2048,   0x40022000, kLevel2},
    {0x440, kObr,   kM0, 8,   64,   1024,   0x40022000, kLevel2},
    {0x442, kObr,   kM0, 32,  256,  2048,   0x40022000, kLevel2},
    {0x444, kObr,   kM0, 4,   32,   1024,   0x40022000, kLevel2},
    {0x445, kObr,   kM0, 6,   32,   1024,   0x40022000, kLevel2},
    {0x448, kObr,   kM0, 16,  128,  2048,   0x40022000, kLevel2},
    {0x9A8, kObr,   kM3, 8,   128,  1024,   0x40008000, kClocked},
    {0x9B0, kObr,   kM3, 16,  256,  2048,   0x40008000, kClocked},
    {0x411, kOptcr, kM3, 128, 1024, 16384,  0x40023C00},
    {0x413, kOptcr, kM4, 128, 1024, 16384,  0x40023C00},
    {0x419, kOptcr, kM4, 192, 2048, 16384,  0x40023C00, kPcrop | kTwoBanks},
    {0x421, kOptcr, kM4, 128, 512,  16384,  0x40023C00, kPcrop},
    {0x423, kOptcr, kM4, 64,  256,  16384,  0x40023C00, kPcrop},
    {0x431, kOptcr, kM4, 128, 512,  16384,  0x40023C00, kPcrop},
    {0x433, kOptcr, kM4, 96,  512,  16384,  0x40023C00, kPcrop},
    {0x434, kOptcr, kM4, 256, 2048, 16384,  0x40023C00, kPcrop | kTwoBanks},
    {0x441, kOptcr, kM4, 256, 1024, 16384,  0x40023C00, kPcrop},
    {0x458, kOptcr, kM4, 32,  128,  16384,  0x40023C00, kPcrop},
    {0x463, kOptcr, kM4, 320, 1536, 16384,  0x40023C00, kPcrop | kWideGuards},
    {0x449, kOptcr, kM7, 256, 1024, 32768,  0x40023C00, kBootAddresses},
    {0x451, kOptcr, kM7, 512, 2048, 32768,  0x40023C00, kBootAddresses | kTwoBanks},
    {0x452, kOptcr, kM7, 256, 512,  16384,  0x40023C00, kBootAddresses | kPcrop},
    {0x416, kPecr,  kM3, 16,  128,  256,    0x40023C00, 0, 4096},
    {0x427, kPecr,  kM3, 32,  256,  256,    0x40023C00, kPcrop, 8192},
    {0x429, kPecr,  kM3, 32,  128,  256,    0x40023C00, kPcrop, 4096},
    {0x436, kPecr,  kM3, 48,  384,  256,    0x40023C00, 0, 12288},
    {0x437, kPecr,  kM3, 80,  512,  256,    0x40023C00, 0, 16384},
    {0x417, kPecr,  kM0, 8,   64,   128,    0x40022000, kPcrop, 2048},
    {0x425, kPecr,  kM0, 4,   32,   128,    0x40022000, kPcrop, 1024},
    {0x447, kPecr,  kM0, 20,  192,  128,    0x40022000, kPcrop, 6144},
    {0x457, kPecr,  kM0, 2,   16,   128,    0x40022000, kPcrop, 512},
    {0x415, kOptr,  kM4, 96,  1024, 2048,   0x40022000, kPcrop | kTwoBanks},
    {0x435, kOptr,  kM4, 48,  256,  2048,   0x40022000},
    {0x460, kOptr,  kM0, 32,  128,  2048,   0x40022000, kPcrop},
    {0x461, kOptr,  kM4, 320, 1024, 2048,   0x40022000, kPcrop | kTwoBanks},
    {0x462, kOptr,  kM4, 160, 512,  2048,   0x40022000},
    {0x470, kOptr,  kM4, 640, 2048, 4096,   0x40022000, kPcrop | kTwoBanks},
    {0x495, kOptr,  kM4, 192, 1024, 4096,   0x58004000, kPcrop | kMailbox},
    {0x450, kCcr,   kM7, 512, 2048, 131072, 0x52002000, kTwoBanks},
};
// clang-format on

}  // namespace

// Prints the id as at least three uppercase hex digits, so 0x9A8 becomes QOR32-9A8. The flash
// controller also files its memories under this name. The flash size is not part of it, so a chip
// with reduced flash shares its name with the full one.
std::string NameOf(const ChipModel& model) {
    return Format("QOR32-%03X", model.id);
}

// The name must match exactly: QOR32-9a8 finds nothing, and the caller gets an empty optional.
std::optional<ChipModel> ChipOn(const Bench& bench) {
    const std::string name = bench.Text("Chip", "QOR32-410");
    // The row is copied, since its flash size may change below while the table is constant.
    for (ChipModel model : kChips) {
        if (NameOf(model) != name) continue;
        const auto reduced = bench.Number("FlashSize");
        // The trait alone is not enough: 0x430 and 0x450 have two banks as well, but their
        // families keep the table's size whatever the bench asks for.
        const bool comesReduced = model.Has(kTwoBanks) && (model.family == kOptcr || model.family == kOptr);
        // For 0x419 with its 2048 KiB, 1024 and 512 are accepted. Another value, such as 768, is
        // ignored without an error and the chip keeps 2048.
        if (comesReduced && reduced && (*reduced == model.flashKiB / 2 || *reduced == model.flashKiB / 4)) {
            model.flashKiB = *reduced;
        }
        return model;
    }
    return std::nullopt;
}

}  // namespace kelmora::sim::cortex
