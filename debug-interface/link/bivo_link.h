#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "debug-interface/link/bivo_error.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelmora::mendo {

enum class LinkKind { Ombrel = 1, RLink = 2, Dravik = 3 };

/// Callers outside may pass any number; the links refuse those that they do not know.
enum class ResetMode : int { Entry, Srst, Communication, PinLow, PinRelease, EntryTestMode, LeaveTestMode, HotPlug };
enum class HostSpeed : int { Low, High };

/// True when the user wants the running work to stop.
using AbortPoll = std::function<bool()>;

/// The single-wire link to the chip, whatever hardware carries it. An operation that fails records an error.
class cBivoLink {
public:
    virtual ~cBivoLink() = default;

    [[nodiscard]] LinkKind Kind() const { return kind_; }

    /// `configuration` chooses the emulator's netlist; `folder` is the library's.
    virtual bool InitHard(std::string_view configuration, const platform::Path& folder, int probeIndex = 0) = 0;
    virtual bool CloseHard() = 0;
    [[nodiscard]] const std::string& GetHardInfo() const { return hardInfo_; }

    virtual bool SetHostSpeedMode(HostSpeed speed) = 0;
    virtual bool Reset(ResetMode mode) = 0;
    virtual bool MemoryRead(uint32_t address, std::span<uint8_t> data) = 0;
    virtual bool MemoryWrite(uint32_t address, std::span<const uint8_t> data) = 0;

    /// Lets a probe that can do so gather commands.
    virtual bool SetBufferedMode(bool /*on*/) { return true; }
    virtual bool InternalCmd(uint8_t /*code*/) { return SetError(BivoError::NotImplemented); }

    /// Always false.
    bool SetError(BivoError error) const { return errors_.Fail(error); }

protected:
    explicit cBivoLink(LinkKind kind) : kind_(kind) {}

    /// Logs a line and records the error. Always false.
    bool Fail(BivoError error, const char* format, ...) const KELMORA_PRINTF(3, 4);

    /// Counts a communication error and tries to get the line going again, at low speed.
    bool ManageBivoCommError();

    /// False, with an error, once so many errors have followed each other that reading is pointless.
    [[nodiscard]] bool MayRead() const;

    bool LoadDriver(platform::Library& driver, const char* name, const platform::Path& folder) const;

    int consecutiveErrors_ = 0;
    std::string hardInfo_;

private:
    LinkKind kind_;
    BivoErrorModule errors_;
    bool recovering_ = false;
};

}  // namespace kelmora::mendo
