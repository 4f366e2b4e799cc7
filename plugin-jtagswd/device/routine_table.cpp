#include "plugin-jtagswd/device/routine_table.h"

#include "plugin-jtagswd/device/family_table.h"

namespace kelmora::jtagswd {
namespace {

constexpr RoutineFile kPelvar{"qor32pelvarLoader.bin", {KELMORA_PELVAR_LAYOUT}};
constexpr RoutineFile kTosmic{"qor32tosmicLoader.bin", {KELMORA_TOSMIC_LAYOUT}};
constexpr RoutineFile kWendril{"qor32WendrilLoader.bin", {KELMORA_WENDRIL_LAYOUT}};
constexpr RoutineFile kOrvane{"qor32orvaneLoader.bin", {KELMORA_ORVANE_LAYOUT}};
constexpr RoutineFile kKastrel{"qor32kastrelLoader.bin", {KELMORA_KASTREL_LAYOUT}};

// The build makes these files. An image that outgrows its array does not compile.
constexpr OptionRoutine kDefaultOptionRoutine{{
#include "option_default.inc"
                                              },
                                              {KELMORA_OPTION_LAYOUT}};
constexpr OptionRoutine kClockedOptionRoutine{{
#include "option_clocked.inc"
                                              },
                                              {KELMORA_OPTION_LAYOUT}};
constexpr OptionRoutine kAlternativeOptionRoutine{{
#include "option_alternative.inc"
                                                  },
                                                  {KELMORA_OPTION_ALT_LAYOUT}};

}  // namespace

const RoutineFile& LoaderOf(const Chip& chip) {
    switch (chip.loader) {
        case Loader::Tosmic: return kTosmic;
        case Loader::Wendril: return kWendril;
        case Loader::Orvane: return kOrvane;
        case Loader::Kastrel: return kKastrel;
        default: return kPelvar;
    }
}

const OptionRoutine& OptionRoutineOf(const Chip& chip) {
    switch (FamilyOf(chip).optionRoutine) {
        case OptionRoutineKind::Clocked: return kClockedOptionRoutine;
        case OptionRoutineKind::Alternative: return kAlternativeOptionRoutine;
        default: return kDefaultOptionRoutine;
    }
}

}  // namespace kelmora::jtagswd
