#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "debug-interface/link/bivo_link.h"
#include "debug-interface/link/ombrel/netlist_cipher.h"
#include "debug-interface/link/ombrel/ombrel_error.h"
#include "debug-interface/link/ombrel/usb_link.h"
#include "platform/paths.h"

namespace kelmora::mendo {

/// The boards of the emulator as its firmware reports them. Absent boards keep all ones.
struct EmulatorConf {
    static constexpr uint32_t kNoId = 0xFFFFFFFF;
    static constexpr uint8_t kNone = 0xFF;

    struct Board {
        uint32_t idcode = kNoId;
        uint8_t architecture = kNone;
        uint8_t type = kNone;
        uint8_t version = kNone;
        uint16_t boardId = kNone;
        uint32_t fpgaIdcode = kNoId;
    };

    Board meb;
    Board teb;
    Board peb;
    uint8_t adapterId = kNone;
};

/// The versions that the firmware reports.
struct MonitorVersions {
    uint8_t bootcodeMajor = 0;
    uint8_t bootcodeMinor = 0;
    uint16_t firmwareMajor = 0;
    uint16_t firmwareMinor = 0;
};

/// How the FPGA's host interface carries elements.
enum class HostIntSize : uint8_t { Bytes = 1, Words = 2, Wide = 3 };

/// An element of the host interface's widest access, 144 bits carried as they come.
using HostIntRecord = Record18;

/// The size code of an access, the bytes that each element takes in a message, and the address step from one
/// element to the next.
struct HostIntElement {
    HostIntSize size;
    uint32_t bytes;
    uint32_t addressStep;
};

class cOmbrel;

/// A peripheral of the boards, reached through the firmware's requests.
class cPeriphCmd {
public:
    virtual ~cPeriphCmd() = default;
    virtual bool Read(uint16_t reg, std::span<uint8_t> data);
    virtual bool Write(uint16_t reg, std::span<const uint8_t> data);

protected:
    cPeriphCmd(cOmbrel& owner, uint8_t readRequest, uint8_t writeRequest, int id, bool valid);

private:
    uint8_t readRequest_;
    uint8_t writeRequest_;
    bool valid_;
    int id_;
    cOmbrel& owner_;
};

class cPeriphCmdI2C : public cPeriphCmd {
public:
    cPeriphCmdI2C(cOmbrel& owner, int id);
};

class cPeriphCmdSpi : public cPeriphCmd {
public:
    cPeriphCmdSpi(cOmbrel& owner, int id);
};

/// The in-circuit emulator as its USB firmware shows it: versions, boards, the FPGA's netlist and clock, and the
/// memory of the FPGA's host interface. Every failure traces and records an error of this module or of the USB
/// link's, and gives false.
class cOmbrel {
public:
    explicit cOmbrel(AbortPoll abortPoll);

    /// The USB library and identities, and the key to enciphered netlists.
    void Configure(const Settings& settings);

    bool OpenComm() { return link_.Open(); }
    void CloseComm() { link_.Close(); }
    [[nodiscard]] bool IsOpen() const { return link_.IsOpen(); }
    [[nodiscard]] int Generation() const { return link_.Generation(); }

    bool CheckMonitorCompatibility(uint8_t first, uint8_t second, MonitorVersions& versions);
    bool GetEmulatorConf(EmulatorConf& conf);
    bool ConfigureChannel1ForDebug();
    bool EmuReset(int mode);
    bool DownloadFPGA(const platform::Path& path, bool armFirst, bool waitForEnd);
    bool ConfigureClock(uint32_t output0KHz, uint32_t output1KHz);
    bool ConfigurePowerFollower(int source);

    /// The elements' type gives the access's size: bytes, 16-bit words, or records of 144 bits.
    bool HostIntRead(uint32_t address, std::span<uint8_t> bytes);
    bool HostIntRead(uint32_t address, std::span<uint16_t> words);
    bool HostIntRead(uint32_t address, std::span<HostIntRecord> records);
    bool HostIntWrite(uint32_t address, std::span<const uint8_t> bytes);
    bool HostIntWrite(uint32_t address, std::span<const uint16_t> words);
    bool HostIntWrite(uint32_t address, std::span<const HostIntRecord> records);
    bool GetAndCheckHostIntVersion();

    bool PeriphRead(uint8_t request, int id, uint16_t reg, std::span<uint8_t> data);
    bool PeriphWrite(uint8_t request, int id, uint16_t reg, std::span<const uint8_t> data);

    [[nodiscard]] uint32_t GetMessageMaxSize(int channel) const { return link_.GetMessageMaxSize(channel); }
    [[nodiscard]] cCommSorbek& Link() { return link_; }
    [[nodiscard]] const OmbrelErrorModule& Errors() const { return errors_; }

    void SetTrace(bool on) { trace_ = on; }
    void Trace(const char* format, ...) const KELMORA_PRINTF(2, 3);
    /// Traces the line and records the error. Always false.
    bool Fail(OmbrelError error, const char* format, ...) const KELMORA_PRINTF(3, 4);
    bool CheckFirmwareStatus(uint8_t status) const;

private:
    bool Request(std::initializer_list<Field> fields);
    bool SendNetlistChunk(std::span<const uint8_t> bytes);
    bool SendNetlist(const platform::Path& path);
    bool WaitLoadDone();
    bool WritePll(std::span<const uint8_t> image);
    /// Gives the user a chance to cancel between chunks, while many elements remain.
    template <typename Element, typename Step>
    bool ByChunks(std::span<Element> elements, size_t perChunk, const char* what, const Step& step);
    template <typename Element>
    bool ReadElements(uint32_t address, std::span<Element> elements);
    template <typename Element>
    bool WriteElements(uint32_t address, std::span<const Element> elements);
    /// Where the answer's elements go, or the request's come from: one field.
    bool ReadChunk(const HostIntElement& element, uint32_t address, uint32_t count, const Slot& into);
    bool WriteChunk(const HostIntElement& element, uint32_t address, uint32_t count, const Field& from);
    bool CheckHostIntAnswerHeader(uint8_t opcode, uint8_t size);
    bool CheckHostIntStatus(uint16_t status);
    bool Cancelled(uint32_t remaining, const char* what) const;

    AbortPoll abortPoll_;
    cCommSorbek link_;
    OmbrelErrorModule errors_;
    NetlistCipher::Key key_{};
    uint8_t readOpcode_ = 1;
    uint32_t headerSize_ = 2;
    bool hostIntV3_ = false;
    bool trace_ = false;
};

}  // namespace kelmora::mendo
