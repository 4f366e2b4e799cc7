#pragma once

#include "debug-interface/link/bivo_link.h"

namespace kelmora::mendo {

/// The link through the RLink probe: each operation is one call of its driver library.
class cBivoRLink final : public cBivoLink {
public:
    cBivoRLink() : cBivoLink(LinkKind::RLink) {}
    ~cBivoRLink() override { CloseHard(); }

    [[nodiscard]] static bool IsDriverInstalled();

    bool InitHard(std::string_view configuration, const platform::Path& folder, int probeIndex) override;
    bool CloseHard() override;
    bool SetHostSpeedMode(HostSpeed speed) override;
    bool Reset(ResetMode mode) override;
    bool MemoryRead(uint32_t address, std::span<uint8_t> data) override;
    bool MemoryWrite(uint32_t address, std::span<const uint8_t> data) override;
    bool SetBufferedMode(bool on) override;

private:
    /// How a driver error is logged and recorded.
    struct Failure {
        BivoError error;
        std::string what;
        std::string details = {};
    };

    template <typename Function, typename... Arguments>
    bool Call(const char* name, const Failure& failure, Arguments... arguments);
    [[nodiscard]] std::string DriverErrorText() const;

    bool Connect();
    bool ReadProbeInfo();
    bool Read(const char* function, uint32_t address, std::span<uint8_t> data);
    bool Poll(uint32_t address, std::span<uint8_t> data);

    platform::Library driver_;
    platform::Path folder_;
    bool opened_ = false;
    bool buffered_ = false;
};

}  // namespace kelmora::mendo
