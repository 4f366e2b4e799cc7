/*
 * Turns a wanted output frequency into the register image of a clock chip with two outputs.
 * computeParameters searches the dividers M, D and P for the smallest frequency error, then,
 * unless M is 1, searches the loop filter for that M and D, and last writes both results into the
 * bytes of the chosen output. The results of a successful search are kept, so asking for the same
 * frequency on the other output skips both searches. The image also persists: it starts from a
 * template, and filling one output leaves the other's own bytes unchanged.
 */
#include "debug-interface/link/ombrel/pll_configurator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "debug-interface/errors/trace.h"

namespace kelmora::mendo {
namespace {

// The clock chip's circuit. The reference is divided by D, the loop multiplies by M, and the oscillator, which runs
// at twice the output times P, is divided by P.
constexpr uint32_t kLargestD = 255;
// OutputImage stores P - 2 in ten bits, so 1025 gives 1023, the most that fits.
constexpr uint32_t kLargestP = 1025;
constexpr uint32_t kSlowestCompareKHz = 400;  // the reference over D
constexpr uint32_t kFastestCompareKHz = 400000;
constexpr uint32_t kSlowestOscillatorKHz = 10000;
constexpr uint32_t kFastestOscillatorKHz = 1100000;
// An even M is stored as M / 2, so 8190 gives 4095, which fills the twelve bits of nLow and nHigh.
constexpr uint32_t kHighestM = 8190;
constexpr uint32_t kMissingMultipliers[] = {3, 5, 7, 9};

// The loop filter's settings: each component's value is (step x index + offset) x unit, and the charge pump's current
// doubles from its base with each index.
struct Component {
    int settings;
    double step;
    double offset;
    double unit;

    [[nodiscard]] double Value(int index) const { return (step * index + offset) * unit; }
};
constexpr Component kZeroResistor{16, 1, 0.3, 1000};
constexpr Component kZeroCapacitor{16, 27.2, 6, 1e-12};
constexpr Component kPoleCapacitor{16, 0.75, 1.3, 1e-12};
constexpr int kPumpSettings = 8;
// Index 0 gives 5 uA and index 7 gives 640 uA.
constexpr double kPumpBaseMicroamps = 5;
constexpr double kOscillatorGain = 9.5e8;
// The loop must settle well below the compare frequency, with a phase margin within these bounds.
constexpr double kLeastCompareOverBandwidth = 10;
constexpr double kLeastPhase = 50;
constexpr double kMostPhase = 70;
// The search always aims at this ratio of pole to unity gain; it is also a lower limit when
// requirePoleRatio is set.
constexpr double kWantedPoleRatio = 4;
// The chip's own scale for the phase figure: 180 x pi, which its settings were tuned against.
constexpr double kPhaseScale = 565.4866776461628;

// At a target of 50000 kHz this allows a deviation of 5 kHz.
constexpr uint32_t kMaxErrorPpm = 100;
// The error of an M that rounds to 0. As the starting bound it keeps such a candidate from being
// chosen, because a key must be strictly below the bound.
constexpr uint32_t kNoError = 1000000;
constexpr double kNoDistance = 1022414360576.0;

struct ImageByte {
    size_t at;
    uint8_t value;
    uint8_t mask = 0xFF;  ///< The bits that are the value's; the others are kept.
};

// Applied once, over a zeroed image. kEnabled later replaces bytes 52 and 77, so it must come
// after this.
constexpr ImageByte kTemplate[] = {{5, 0xFC},  {6, 0x30},  {52, 0x46}, {53, 0x55}, {77, 0xBB}, {81, 0xBB},
                                   {84, 0x0C}, {85, 0xBB}, {88, 0x0C}, {89, 0xBB}, {92, 0x03}, {93, 0xBB}};
// Written for either output: the outputs on and the loop's common settings.
constexpr ImageByte kEnabled[] = {{5, 0xFC}, {6, 0x30}, {92, 0x03}, {52, 0x07}, {77, 0x11}};

/// The bytes of one output, output 0 first.
struct OutputBytes {
    size_t filterA, filterB, d, nLow, nHigh, pLow, pHigh;
    uint8_t modeMask;    ///< In byte 53.
    uint8_t multiplied;  ///< The mode that takes the output through the multiplier.
};
constexpr size_t kModeByte = 53;

// The initialisers are positional, so they must follow the field order of OutputBytes.
constexpr OutputBytes kOutputs[] = {{8, 12, 16, 20, 24, 81, 82, 0x03, 0x01}, {32, 36, 40, 44, 48, 85, 86, 0x0C, 0x08}};

/// Keeps the first of the least of the candidates offered to it, below a bound.
template <typename Candidate, typename Key>
class Least {
public:
    explicit Least(Key bound) : bound_(bound) {}

    /// True when the candidate is the least so far.
    bool Offer(const Candidate& candidate, Key key) {
        // Strictly less, so on a tie the earlier candidate stays and the order of the search loops
        // decides.
        if (!(key < bound_)) return false;
        bound_ = key;
        best_ = candidate;
        found_ = true;
        return true;
    }
    /// Null while none was below the bound.
    [[nodiscard]] const Candidate* Best() const { return found_ ? &best_ : nullptr; }
    // The least key accepted, or still the starting bound when nothing was accepted.
    [[nodiscard]] Key Bound() const { return bound_; }

private:
    Key bound_;
    Candidate best_{};
    bool found_ = false;
};

struct DividerFit {
    cPllConfigurator::Dividers dividers;
    uint32_t frequencyKHz;
};

/// None for a multiplier that the chip does not have.
std::optional<DividerFit> FitDividers(uint32_t d, uint32_t p, double ratio, uint32_t referenceKHz) {
    // Rounds to the nearest M. With a 24000 kHz reference and a 50000 kHz target the ratio is
    // 4.1667, so D = 1 and P = 6 give M = 25 exactly, while P = 4 gives M = 17 and an error of
    // 20000 ppm.
    const auto m = static_cast<uint32_t>(std::floor(d * p * ratio + 0.5));
    if (std::ranges::find(kMissingMultipliers, m) != std::end(kMissingMultipliers)) return std::nullopt;
    const double achieved = static_cast<double>(m) / (d * p);
    const auto error = static_cast<uint32_t>(std::lround(std::fabs(achieved - ratio) / ratio * 1000000));
    // The product is taken in 64 bits because M times the reference can exceed 32 bits. The result
    // is cut to whole kHz.
    const auto frequency = static_cast<uint32_t>(uint64_t{m} * referenceKHz / (2 * uint64_t{d} * p));
    return DividerFit{{m, d, p, error}, frequency};
}

struct FilterFit {
    cPllConfigurator::LoopFilter setting;
    double rz = 0, cz = 0, cp = 0, ip = 0;
    double unityGain = 0;
    double phase = 0;
    double distance = 0;
};

/// None for a setting whose loop would be too fast, badly damped or, when asked, with its pole too close.
std::optional<FilterFit> FitFilter(const cPllConfigurator::LoopFilter& setting, uint32_t m, double compareHz,
                                   bool requirePoleRatio) {
    const double rz = kZeroResistor.Value(setting.rz);
    const double cz = kZeroCapacitor.Value(setting.cz);
    const double cp = kPoleCapacitor.Value(setting.cp);
    const double ip = kPumpBaseMicroamps * std::pow(2.0, setting.ip) * 1e-6;
    const double unityGain = ip * kOscillatorGain * rz * cz / (m * (cz + cp));
    // The unity gain is an angular frequency, hence the division by 2 pi. With a compare frequency
    // of 24 MHz, a loop bandwidth above 2.4 MHz is refused.
    if (compareHz / (unityGain / (2 * std::numbers::pi)) < kLeastCompareOverBandwidth) return std::nullopt;
    const double pole = (cz + cp) / (rz * cz * cp);
    const double phase = (std::atan(unityGain * rz * cz) - std::atan(unityGain / pole)) * kPhaseScale;
    if (phase < kLeastPhase || phase > kMostPhase) return std::nullopt;
    const double poleRatio = pole / unityGain;
    if (requirePoleRatio && poleRatio < kWantedPoleRatio) return std::nullopt;
    return FilterFit{setting, rz, cz, cp, ip, unityGain, phase, std::fabs(poleRatio - kWantedPoleRatio)};
}

void TraceCandidate(const FilterFit& fit) {
    // These names are the setting's indices; the component values in ohms, farads and amperes are
    // read through fit.
    const auto& [rz, cz, cp, ip] = fit.setting;
    mendoTrace("m_iRz=%ld, m_iCz=%ld, m_iCp=%ld, m_iIp=%ld, Distance=%f, ", static_cast<long>(rz),
               static_cast<long>(cz), static_cast<long>(cp), static_cast<long>(ip), fit.distance);
    mendoTrace("Rz=%f, Cz=%e, Cp=%e, Ip=%e, m_Phym=%f, m_OmegaUz=%f\n\n", fit.rz, fit.cz, fit.cp, fit.ip, fit.phase,
               fit.unityGain);
}

/// Without a filter search (M of 1) its indices stay at -1, and the chip ignores the bytes they give.
std::array<ImageByte, 8> OutputImage(const OutputBytes& at, const cPllConfigurator::Dividers& dividers,
                                     const cPllConfigurator::LoopFilter& filter) {
    const auto [m, d, p, ppm] = dividers;
    // P is split into a part up to 3 and the rest. P = 6 gives a = 4, so pLow is 3 + 4 * 4 = 19
    // and pHigh is 1.
    const uint32_t a = p >= 3 ? p - 2 : 0;
    const bool odd = m % 2 == 1;
    // An odd M is marked by 0x20 in nHigh. M = 25 gives n = 11 with the mark, M = 24 gives n = 12
    // without it.
    const uint32_t n = m == 1 ? 0 : odd ? (m - 3) / 2 : m / 2;
    return {{
        {kModeByte, m == 1 ? uint8_t{0} : at.multiplied, at.modeMask},
        {at.pLow, static_cast<uint8_t>(std::min<uint32_t>(p, 3) + 4 * ((a % 4) + 4))},
        {at.pHigh, static_cast<uint8_t>(a / 4)},
        {at.filterA, static_cast<uint8_t>(16 * (filter.ip % 8) + filter.rz % 16)},
        {at.filterB, static_cast<uint8_t>(filter.cz % 16 + 16 * filter.cp)},
        {at.d, static_cast<uint8_t>(d)},
        {at.nLow, static_cast<uint8_t>(n)},
        {at.nHigh, static_cast<uint8_t>((n / 256) % 16 + (odd ? 0x20 : 0))},
    }};
}

template <typename Bytes>
void Apply(cPllConfigurator::Image& image, const Bytes& bytes) {
    for (const ImageByte& byte : bytes) {
        // Byte 53 is shared by both outputs, so its mask matters: from 0x55, selecting the
        // multiplier for output 1 gives 0x51 | 0x08 = 0x59 and keeps output 0's bits. A value must
        // lie within its mask, or it would set its neighbour's bits.
        image[byte.at] = static_cast<uint8_t>((image[byte.at] & ~byte.mask) | byte.value);
    }
}

}  // namespace

cPllConfigurator::cPllConfigurator(const OmbrelErrorModule& errors, uint32_t referenceKHz, bool summaryTrace,
                                   bool candidateTrace, bool requirePoleRatio)
    : errors_(errors),
      reference_(referenceKHz),
      candidateTrace_(candidateTrace),
      summaryTrace_(summaryTrace),
      requirePoleRatio_(requirePoleRatio),
      image_{} {
    Apply(image_, kTemplate);
}

bool cPllConfigurator::computeParameters(uint32_t targetKHz, int output) {
    const cTraceScope scope("cPllConfigurator::computeParameters");
    if (targetKHz == 0) {
        mendoTrace("computeParameters: no frequency of 0 kHz can be generated");
        return Failed();
    }
    if (done_ && targetKHz == target_) {
        mendoTrace("computeParameters: already done previous time");
    } else {
        target_ = targetKHz;
        // Cleared before searching, so that after a failure a repeated request for this target
        // searches again.
        done_ = false;
        // The oscillator runs at twice the output times P, so this is the value that M / (D * P)
        // has to match.
        ratio_ = 2.0 * targetKHz / reference_;
        if (!SearchDividers()) return Failed();
        if (dividers_.errorPpm > kMaxErrorPpm) {
            mendoTrace("Can't generate %ld kHz with enough precision.\nClosest values are %ld and %ld kHz",
                       static_cast<long>(target_), static_cast<long>(closestBelow_), static_cast<long>(closestAbove_));
            return Failed();
        }
        if (dividers_.m != 1) SearchLoopFilter();
        done_ = true;
    }
    // Filled even when the searches were skipped, since the output may differ from the previous
    // call's.
    return FillRegisterImage(output) || Failed();
}

bool cPllConfigurator::SearchDividers() {
    // For a 24000 kHz reference and a 50000 kHz target, D runs from 1 to 60 and P from 1 to 11. A
    // reference below 400 kHz leaves no D, and a target just above 550000 kHz leaves no P; either
    // way the search fails.
    const uint32_t minD = std::max<uint32_t>(1, reference_ / kFastestCompareKHz);
    const uint32_t maxD = std::min<uint32_t>(kLargestD, reference_ / kSlowestCompareKHz);
    const uint32_t minP = std::max<uint32_t>(1, kSlowestOscillatorKHz / (2 * target_));
    const uint32_t maxP = std::min<uint32_t>(kLargestP, kFastestOscillatorKHz / (2 * target_));
    if (summaryTrace_) {
        mendoTrace("computeParameters: minD=%ld, maxD=%ld, minP=%ld, maxP=%ld\n", static_cast<long>(minD),
                   static_cast<long>(maxD), static_cast<long>(minP), static_cast<long>(maxP));
    }
    if (maxD < minD) return false;

    closestAbove_ = reference_ * kHighestM / 2;
    closestBelow_ = 0;
    Least<Dividers, uint32_t> least(kNoError);
    bool found = false;
    for (uint32_t d = minD; d <= maxD; ++d) {
        for (uint32_t p = minP; p <= maxP; ++p) {
            const auto fit = FitDividers(d, p, ratio_, reference_);
            if (!fit) continue;
            found = true;
            const Dividers& candidate = fit->dividers;
            // Offer must stay the left operand: it records the candidate, and would be skipped
            // with tracing off if the flag came first.
            if (least.Offer(candidate, candidate.errorPpm) && candidateTrace_) {
                mendoTrace("M=%ld, D=%ld, P=%ld, bestError=%ld ppm\n", static_cast<long>(candidate.m),
                           static_cast<long>(d), static_cast<long>(p), static_cast<long>(candidate.errorPpm));
            }
            NoteClosest(fit->frequencyKHz);
        }
    }
    if (!found) return false;
    // If no candidate beat the bound, the error becomes 1000000 ppm and computeParameters refuses
    // the result.
    if (least.Best()) dividers_ = *least.Best();
    dividers_.errorPpm = least.Bound();
    if (summaryTrace_) {
        mendoTrace("M=%ld, D=%ld, P=%ld, Error=%ld ppm\n", static_cast<long>(dividers_.m),
                   static_cast<long>(dividers_.d), static_cast<long>(dividers_.p),
                   static_cast<long>(dividers_.errorPpm));
    }
    return true;
}

// Feeds only the message about an unreachable target. After an exact match both values stay at the
// target, since min and max cannot move them past it.
void cPllConfigurator::NoteClosest(uint32_t frequencyKHz) {
    if (frequencyKHz == target_) {
        closestAbove_ = closestBelow_ = target_;
    } else if (frequencyKHz > target_) {
        closestAbove_ = std::min(closestAbove_, frequencyKHz);
    } else {
        closestBelow_ = std::max(closestBelow_, frequencyKHz);
    }
}

// Tries all 32768 combinations of the four indices. Needs dividers_ to be settled, because D sets
// the compare frequency and M scales the loop gain.
void cPllConfigurator::SearchLoopFilter() {
    const double compareHz = reference_ * 1000.0 / dividers_.d;
    Least<FilterFit, double> least(kNoDistance);
    long valid = 0;
    for (int rz = 0; rz < kZeroResistor.settings; ++rz) {
        for (int cz = 0; cz < kZeroCapacitor.settings; ++cz) {
            for (int cp = 0; cp < kPoleCapacitor.settings; ++cp) {
                for (int ip = 0; ip < kPumpSettings; ++ip) {
                    const auto fit = FitFilter({rz, cz, cp, ip}, dividers_.m, compareHz, requirePoleRatio_);
                    if (!fit) continue;
                    ++valid;
                    if (candidateTrace_) TraceCandidate(*fit);
                    least.Offer(*fit, fit->distance);
                }
            }
        }
    }
    bestDistance_ = least.Bound();
    if (const FilterFit* best = least.Best()) {
        filter_ = best->setting;
        phaseMargin_ = best->phase;
        unityGain_ = best->unityGain;
    }
    if (!summaryTrace_) return;
    mendoTrace(
        "m_iRz=%ld, m_iCz=%ld, m_iCp=%ld, m_iIp=%ld, Distance=%f, m_Phym=%f, m_OmegaUz=%f, iNbValidParamSet=%ld\n",
        static_cast<long>(filter_.rz), static_cast<long>(filter_.cz), static_cast<long>(filter_.cp),
        static_cast<long>(filter_.ip), bestDistance_, phaseMargin_, unityGain_, valid);
    // These warnings only go to the trace and do not change the result. A distance above 4 means a
    // pole ratio above 8; above 1 means a ratio below 3 or above 5.
    if (bestDistance_ > 4) {
        mendoTrace("WARNING: Phy or OmegaUz VERY BAD...\n");
    } else if (bestDistance_ > 1) {
        mendoTrace("WARNING: Phy or OmegaUz not very good...\n");
    }
}

bool cPllConfigurator::FillRegisterImage(int output) {
    if (output != 0 && output != 1) return false;
    Apply(image_, kEnabled);
    // An M of 1 takes the output off the multiplier path, and is accepted only with D at 1.
    if (dividers_.m == 1 && dividers_.d != 1) {
        mendoTrace("M==1, D = %d, not 1 !!!", static_cast<int>(dividers_.d));
        return false;
    }
    Apply(image_, OutputImage(kOutputs[output], dividers_, filter_));
    return true;
}

}  // namespace kelmora::mendo
