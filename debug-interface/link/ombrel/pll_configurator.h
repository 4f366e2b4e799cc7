#pragma once

#include <array>
#include <cstdint>

#include "debug-interface/link/ombrel/ombrel_error.h"

namespace kelmora::mendo {

/// Works out the board clock chip's multiplier, dividers and loop filter for a wanted frequency, and places them in the
/// chip's register image for one of its two outputs.
class cPllConfigurator {
public:
    static constexpr size_t kImageSize = 112;
    using Image = std::array<uint8_t, kImageSize>;

    struct Dividers {
        uint32_t m = 0;
        uint32_t d = 0;
        uint32_t p = 0;
        uint32_t errorPpm = 0;
    };
    struct LoopFilter {
        int rz = -1;
        int cz = -1;
        int cp = -1;
        int ip = -1;
    };

    cPllConfigurator(const OmbrelErrorModule& errors, uint32_t referenceKHz, bool summaryTrace, bool candidateTrace,
                     bool requirePoleRatio);

    /// False, with the clock error, when the output cannot be had closely enough.
    bool computeParameters(uint32_t targetKHz, int output);

    [[nodiscard]] const Image& RegisterImage() const { return image_; }
    [[nodiscard]] const Dividers& Result() const { return dividers_; }
    [[nodiscard]] const LoopFilter& Filter() const { return filter_; }
    [[nodiscard]] uint32_t ClosestBelow() const { return closestBelow_; }
    [[nodiscard]] uint32_t ClosestAbove() const { return closestAbove_; }

private:
    bool SearchDividers();
    /// Moves the closest frequencies below and above the target towards one that the search can make.
    void NoteClosest(uint32_t frequencyKHz);
    void SearchLoopFilter();
    bool FillRegisterImage(int output);
    bool Failed() const { return errors_.Fail(OmbrelError::Clock); }

    const OmbrelErrorModule& errors_;
    uint32_t reference_;
    uint32_t target_ = 0;
    bool done_ = false;
    double ratio_ = 0;
    Dividers dividers_;
    LoopFilter filter_;
    double bestDistance_ = 0;
    double phaseMargin_ = 0;
    double unityGain_ = 0;
    uint32_t closestAbove_ = 0;
    uint32_t closestBelow_ = 0;
    bool candidateTrace_;
    bool summaryTrace_;
    bool requirePoleRatio_;
    Image image_;
};

}  // namespace kelmora::mendo
