#include "debug-interface/chip/mcu_facts.h"

#include <algorithm>
#include <iterator>

namespace kelmora::mendo {
namespace {

// clang-format off
constexpr CoreFamily kFamilies[] = {
//   id  name        prefetches  software breaks  hot plug  hardware step
    {1,  "QOR7",     false,      false,           false,    true},
    {2,  "QOR7P_TC", false,      true,            false,    false},
    {3,  "QOR8",     true,       true,            true,     true},
};
constexpr CoreFamily kOtherFamily
    {0,  "QOR8",     false,      false,           false,    true};

constexpr FlashControl kControllers[] = {
//   control  complement  start-up
    {0x5051,  false,      0x50C0},  // the low-power dies'
};
constexpr FlashControl kUsualController
    {0,       true,       0x50C6};

constexpr DieQuirks kQuirks[] = {
//   die  monitor bit  block mode
    {3,   true,        true},
    {7,   true,        false},
};
constexpr DieQuirks kNoQuirk
    {0,   false,       true};
// clang-format on

template <typename Row, size_t size, typename Key>
const Row& Find(const Row (&rows)[size], Key Row::*key, uint32_t value, const Row& otherwise) {
    const Row* row = std::ranges::find(rows, value, key);
    return row == std::end(rows) ? otherwise : *row;
}

}  // namespace

const CoreFamily& CoreFamilyOf(uint8_t id) {
    return Find(kFamilies, &CoreFamily::id, id, kOtherFamily);
}

const FlashControl& FlashControlAt(uint32_t controlAddress) {
    return Find(kControllers, &FlashControl::control, controlAddress, kUsualController);
}

const DieQuirks& QuirksOf(uint32_t die) {
    return Find(kQuirks, &DieQuirks::die, die, kNoQuirk);
}

}  // namespace kelmora::mendo
