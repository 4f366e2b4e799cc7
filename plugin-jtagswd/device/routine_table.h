#pragma once

#include <array>
#include <cstdint>

#include "plugin-jtagswd/device/chip_table.h"
#include "plugin-jtagswd/routines/layouts.h"

namespace kelmora::jtagswd {

/// A row of routines/layouts.h.
struct RoutineLayout {
    uint32_t entry;
    uint32_t done;
    uint32_t error;
    uint32_t stack;
    uint32_t parameters;
};

/// A routine that lies in the plug-in's folder.
struct RoutineFile {
    const char* name;
    RoutineLayout layout;
};

/// A routine that the plug-in holds itself.
struct OptionRoutine {
    std::array<uint8_t, KELMORA_OPTION_IMAGE_SIZE> image;
    RoutineLayout layout;
};

inline constexpr RoutineFile kBlankCheckFile{"qor32BlankCheck.bin", {KELMORA_BLANK_CHECK_LAYOUT}};

/// For a chip that has a loader.
[[nodiscard]] const RoutineFile& LoaderOf(const Chip& chip);
[[nodiscard]] const OptionRoutine& OptionRoutineOf(const Chip& chip);

}  // namespace kelmora::jtagswd
