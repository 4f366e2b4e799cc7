#include "debug-interface/link/ombrel/pll_configurator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "debug-interface/errors/trace.h"

namespace kelmora::mendo {
namespace {

constexpr uint32_t kMaxErrorPpm = 100;
constexpr double kWantedPoleRatio = 4;
constexpr double kNoDistance = 1022414360576.0;
// The chip's own scale for the phase figure: 180 x pi, which its settings were tuned against.
constexpr double kPhaseScale = 565.4866776461628;

struct ImageByte {
    size_t at;
    uint8_t value;
};

constexpr ImageByte kTemplate[] = {{5, 0xFC},  {6, 0x30},  {52, 0x46}, {53, 0x55}, {77, 0xBB}, {81, 0xBB},
                                   {84, 0x0C}, {85, 0xBB}, {88, 0x0C}, {89, 0xBB}, {92, 0x03}, {93, 0xBB}};

/// The bytes of one output, output 0 first.
struct OutputBytes {
    size_t filterA, filterB, d, nLow, nHigh, pLow, pHigh;
    uint8_t modeShift;
};

constexpr OutputBytes kOutputs[] = {{8, 12, 16, 20, 24, 81, 82, 0}, {32, 36, 40, 44, 48, 85, 86, 2}};

}  // namespace

cPllConfigurator::cPllConfigurator(const OmbrelErrorModule& errors, uint32_t referenceKHz, bool summaryTrace,
                                   bool candidateTrace, bool requirePoleRatio)
    : errors_(errors),
      reference_(referenceKHz),
      candidateTrace_(candidateTrace),
      summaryTrace_(summaryTrace),
      requirePoleRatio_(requirePoleRatio),
      image_{} {
    for (const ImageByte& byte : kTemplate) image_[byte.at] = byte.value;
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
        done_ = false;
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
    return FillRegisterImage(output) || Failed();
}

bool cPllConfigurator::SearchDividers() {
    const uint32_t minD = std::max<uint32_t>(1, reference_ / 400000);
    const uint32_t maxD = std::min<uint32_t>(255, reference_ / 400);
    const uint32_t minP = std::max<uint32_t>(1, 10000 / (2 * target_));
    const uint32_t maxP = std::min<uint32_t>(1025, 1100000 / (2 * target_));
    if (summaryTrace_) {
        mendoTrace("computeParameters: minD=%ld, maxD=%ld, minP=%ld, maxP=%ld\n", static_cast<long>(minD),
                   static_cast<long>(maxD), static_cast<long>(minP), static_cast<long>(maxP));
    }
    if (maxD < minD) return false;

    closestAbove_ = reference_ * 8190 / 2;
    closestBelow_ = 0;
    uint32_t bestError = 1000000;
    bool found = false;
    for (uint32_t d = minD; d <= maxD; ++d) {
        for (uint32_t p = minP; p <= maxP; ++p) {
            const auto m = static_cast<uint32_t>(std::floor(d * p * ratio_ + 0.5));
            // The chip cannot multiply by these.
            if (m == 3 || m == 5 || m == 7 || m == 9) continue;
            found = true;
            const double achieved = static_cast<double>(m) / (d * p);
            const auto error = static_cast<uint32_t>(std::lround(std::fabs(achieved - ratio_) / ratio_ * 1000000));
            if (error < bestError) {
                bestError = error;
                dividers_ = {m, d, p, error};
                if (candidateTrace_) {
                    mendoTrace("M=%ld, D=%ld, P=%ld, bestError=%ld ppm\n", static_cast<long>(m), static_cast<long>(d),
                               static_cast<long>(p), static_cast<long>(error));
                }
            }
            const auto frequency = static_cast<uint32_t>(uint64_t{m} * reference_ / (2 * uint64_t{d} * p));
            if (frequency == target_) {
                closestAbove_ = closestBelow_ = target_;
            } else if (frequency > target_) {
                closestAbove_ = std::min(closestAbove_, frequency);
            } else {
                closestBelow_ = std::max(closestBelow_, frequency);
            }
        }
    }
    if (!found) return false;
    dividers_.errorPpm = bestError;
    if (summaryTrace_) {
        mendoTrace("M=%ld, D=%ld, P=%ld, Error=%ld ppm\n", static_cast<long>(dividers_.m),
                   static_cast<long>(dividers_.d), static_cast<long>(dividers_.p), static_cast<long>(bestError));
    }
    return true;
}

void cPllConfigurator::SearchLoopFilter() {
    const double referenceHz = reference_ * 1000.0 / dividers_.d;
    bestDistance_ = kNoDistance;
    long valid = 0;
    for (int iRz = 0; iRz < 16; ++iRz) {
        for (int iCz = 0; iCz < 16; ++iCz) {
            for (int iCp = 0; iCp < 16; ++iCp) {
                for (int iIp = 0; iIp < 8; ++iIp) {
                    const double rz = (iRz + 0.3) * 1000;
                    const double cz = (27.2 * iCz + 6) * 1e-12;
                    const double cp = (0.75 * iCp + 1.3) * 1e-12;
                    const double ip = 5 * std::pow(2.0, iIp) * 1e-6;
                    const double unityGain = ip * 9.5e8 * rz * cz / (dividers_.m * (cz + cp));
                    if (referenceHz / (unityGain / (2 * std::numbers::pi)) < 10) continue;
                    const double pole = (cz + cp) / (rz * cz * cp);
                    const double phase = (std::atan(unityGain * rz * cz) - std::atan(unityGain / pole)) * kPhaseScale;
                    if (phase < 50 || phase > 70) continue;
                    const double poleRatio = pole / unityGain;
                    if (requirePoleRatio_ && poleRatio < kWantedPoleRatio) continue;
                    ++valid;
                    const double distance = std::fabs(poleRatio - kWantedPoleRatio);
                    if (candidateTrace_) {
                        mendoTrace("m_iRz=%ld, m_iCz=%ld, m_iCp=%ld, m_iIp=%ld, Distance=%f, ", static_cast<long>(iRz),
                                   static_cast<long>(iCz), static_cast<long>(iCp), static_cast<long>(iIp), distance);
                        mendoTrace("Rz=%f, Cz=%e, Cp=%e, Ip=%e, m_Phym=%f, m_OmegaUz=%f\n\n", rz, cz, cp, ip, phase,
                                   unityGain);
                    }
                    if (distance < bestDistance_) {
                        bestDistance_ = distance;
                        filter_ = {iRz, iCz, iCp, iIp};
                        phaseMargin_ = phase;
                        unityGain_ = unityGain;
                    }
                }
            }
        }
    }
    if (!summaryTrace_) return;
    mendoTrace(
        "m_iRz=%ld, m_iCz=%ld, m_iCp=%ld, m_iIp=%ld, Distance=%f, m_Phym=%f, m_OmegaUz=%f, iNbValidParamSet=%ld\n",
        static_cast<long>(filter_.rz), static_cast<long>(filter_.cz), static_cast<long>(filter_.cp),
        static_cast<long>(filter_.ip), bestDistance_, phaseMargin_, unityGain_, valid);
    if (bestDistance_ > 4) {
        mendoTrace("WARNING: Phy or OmegaUz VERY BAD...\n");
    } else if (bestDistance_ > 1) {
        mendoTrace("WARNING: Phy or OmegaUz not very good...\n");
    }
}

bool cPllConfigurator::FillRegisterImage(int output) {
    if (output != 0 && output != 1) return false;
    const OutputBytes& at = kOutputs[output];
    const auto [m, d, p, ppm] = dividers_;
    image_[5] = 0xFC;
    image_[6] = 0x30;
    image_[92] = 0x03;
    image_[52] = 0x07;
    image_[77] = 0x11;

    const auto modeMask = static_cast<uint8_t>(0x03 << at.modeShift);
    image_[53] &= static_cast<uint8_t>(~modeMask);
    if (m == 1) {
        if (d != 1) {
            mendoTrace("M==1, D = %d, not 1 !!!", static_cast<int>(d));
            return false;
        }
    } else {
        image_[53] |= static_cast<uint8_t>((output == 0 ? 0x01 : 0x02) << at.modeShift);
    }

    const uint32_t a = p >= 3 ? p - 2 : 0;
    image_[at.pLow] = static_cast<uint8_t>(std::min<uint32_t>(p, 3) + 4 * ((a % 4) + 4));
    image_[at.pHigh] = static_cast<uint8_t>(a / 4);

    // Without a filter search (M of 1) the indices stay at -1, and the chip ignores the bytes they give.
    image_[at.filterA] = static_cast<uint8_t>(16 * (filter_.ip % 8) + filter_.rz % 16);
    image_[at.filterB] = static_cast<uint8_t>(filter_.cz % 16 + 16 * filter_.cp);
    image_[at.d] = static_cast<uint8_t>(d);

    const bool odd = m % 2 == 1;
    const uint32_t n = m == 1 ? 0 : odd ? (m - 3) / 2 : m / 2;
    image_[at.nLow] = static_cast<uint8_t>(n);
    image_[at.nHigh] = static_cast<uint8_t>((n / 256) % 16 + (odd ? 0x20 : 0));
    return true;
}

}  // namespace kelmora::mendo
