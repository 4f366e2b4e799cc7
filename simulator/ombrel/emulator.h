#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "simulator/bench.h"
#include "simulator/bivo/chip.h"
#include "simulator/ombrel/boards.h"
#include "simulator/ombrel/fpga.h"
#include "simulator/ombrel/host_interface.h"

namespace kelmora::sim::ombrel {

/// What the bench says about the emulators before one is opened.
struct Identity {
    static constexpr uint16_t kVendorId = 0x1209;

    explicit Identity(const Bench& bench) : generation(bench.Number("OmbrelGeneration").value_or(1) == 2 ? 2 : 1) {}

    [[nodiscard]] uint16_t ProductId() const { return static_cast<uint16_t>(generation); }

    uint32_t generation;
};

/// An open emulator with the bench behind it: the USB controller's firmware, the boards, and the FPGA with its design.
/// Its transfers give libusb's results. The bench's files are current once it is destroyed.
class Emulator {
public:
    static constexpr uint8_t kBulkOut = 0x02;
    static constexpr uint8_t kBulkIn = 0x86;

    Emulator();

    int Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data, uint16_t length);
    int Bulk(uint8_t endpoint, uint8_t* data, int length, int* transferred);
    /// Resetting the IN endpoint flushes the answers that wait in it.
    void ClearHalt(uint8_t endpoint);
    /// A bus reset: transfers in flight are lost; the firmware and the FPGA go on.
    void ResetPort();

private:
    /// A vendor request as the firmware reads its setup packet.
    struct Setup {
        uint8_t request;
        uint16_t value;
        uint16_t index;
        bool operator==(const Setup&) const = default;
    };
    struct Pending {
        Setup setup;
        uint8_t status;
    };

    std::vector<uint8_t> Serve(const Setup& setup, std::span<const uint8_t> data, uint16_t length);
    std::vector<uint8_t> CheckCompatibility(const Setup& setup) const;
    std::vector<uint8_t> Configuration() const;
    std::vector<uint8_t> ReadPeripheral(Bus bus, const Setup& setup, uint16_t length) const;
    uint8_t LoadStatus() const;
    uint8_t ConfigureChannel1(uint16_t mode);
    void Forget();
    void TakeChannel1(std::span<const uint8_t> message);

    Bench bench_;
    const Identity identity_{bench_};
    std::unique_ptr<bivo::Chip> chip_ = bivo::Chip::OnBench(bench_);
    Boards boards_;
    Fpga fpga_;
    std::optional<HostInterface> host_;  ///< While channel 1 carries host-interface messages.
    std::optional<Pending> pending_;
    std::deque<std::vector<uint8_t>> answers_;
};

}  // namespace kelmora::sim::ombrel
