#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "debug-interface/link/ombrel/comm_error.h"
#include "debug-interface/link/ombrel/message.h"
#include "debug-interface/link/ombrel/usb_device.h"
#include "debug-interface/settings/settings.h"
#include "platform/text.h"

namespace kelmora::mendo {

/// The names of the emulator firmware's commands and answer statuses, for the frame trace.
class cSorbekNameTable {
public:
    virtual ~cSorbekNameTable() = default;
    /// The code in two hexadecimal digits when it has no name.
    [[nodiscard]] virtual std::string GetCommandName(uint8_t code) const;
    [[nodiscard]] virtual std::string GetAnswerName(uint8_t code) const;
};

const cSorbekNameTable& SorbekNames();

/// One field of a request: a byte, a 16- or 32-bit number sent most significant byte first, or a run of bytes or of
/// 16-bit words.
struct Field {
    enum class Kind { Byte, Word, Dword, Bytes, Words };

    static Field Byte(uint32_t value) { return {Kind::Byte, value}; }
    static Field Word(uint32_t value) { return {Kind::Word, value}; }
    static Field Dword(uint32_t value) { return {Kind::Dword, value}; }
    static Field Bytes(std::span<const uint8_t> bytes) { return {Kind::Bytes, 0, bytes}; }
    static Field Words(std::span<const uint16_t> words) { return {Kind::Words, 0, {}, words}; }

    Kind kind;
    uint32_t value = 0;
    std::span<const uint8_t> bytes = {};
    std::span<const uint16_t> words = {};
};

/// A record of 18 bytes, which an answer carries as it is.
using Record18 = std::array<uint8_t, 18>;

/// Where one field of an answer goes.
struct Slot {
    enum class Kind { Byte, Word, Dword, Bytes, Words, Records };

    static Slot Byte(uint8_t& byte) { return {Kind::Byte, &byte}; }
    static Slot Word(uint16_t& word) { return {Kind::Word, nullptr, &word}; }
    static Slot Dword(uint32_t& dword) { return {Kind::Dword, nullptr, nullptr, &dword}; }
    static Slot Bytes(std::span<uint8_t> bytes) { return {Kind::Bytes, nullptr, nullptr, nullptr, bytes}; }
    static Slot Words(std::span<uint16_t> words) { return {Kind::Words, nullptr, nullptr, nullptr, {}, words}; }
    static Slot Records(std::span<Record18> records) {
        return {Kind::Records, nullptr, nullptr, nullptr, {}, {}, records};
    }

    Kind kind;
    uint8_t* byte = nullptr;
    uint16_t* word = nullptr;
    uint32_t* dword = nullptr;
    std::span<uint8_t> bytes = {};
    std::span<uint16_t> words = {};
    std::span<Record18> records = {};
};

/// The emulator's USB link to its firmware. Channel 0 carries vendor requests on the control endpoint, whose first
/// byte is the request code and whose next four bytes are the setup's value and index; channel 1 streams to and from
/// the FPGA on the bulk endpoints. Every failure traces, records an error of its own module and gives false.
class cCommSorbek {
public:
    static constexpr int kChannels = 2;

    explicit cCommSorbek(const cSorbekNameTable& names = SorbekNames());
    ~cCommSorbek();
    cCommSorbek(const cCommSorbek&) = delete;
    cCommSorbek& operator=(const cCommSorbek&) = delete;

    /// The USB library and the emulator's two identities, for the next Open.
    void Configure(std::string usbLibrary, std::array<UsbIdentity, 2> identities);

    bool Open();
    void Close();
    [[nodiscard]] bool IsOpen() const { return open_; }
    /// 0 for the first hardware generation, 1 for the second.
    [[nodiscard]] int Generation() const { return generation_; }

    /// Starts a new request on the channel, with these fields.
    bool FormatRequest(int channel, std::span<const Field> fields);
    bool FormatRequest(int channel, std::initializer_list<Field> fields) {
        return FormatRequest(channel, std::span(fields.begin(), fields.size()));
    }
    bool PostRequest(int channel);
    /// A time-out of 0 or less is the channel's own.
    bool GetMessage(int channel, uint32_t expectedSize, int timeoutSeconds = 0);
    /// Reads the answer from its start.
    bool ScanAnswer(int channel, std::span<const Slot> slots);
    bool ScanAnswer(int channel, std::initializer_list<Slot> slots) {
        return ScanAnswer(channel, std::span(slots.begin(), slots.size()));
    }
    /// Formats, sends, receives, and gives the answer's first byte when asked.
    bool Transact(int channel, uint32_t expectedSize, uint8_t* status, std::span<const Field> fields);
    bool Transact(int channel, uint32_t expectedSize, uint8_t* status, std::initializer_list<Field> fields) {
        return Transact(channel, expectedSize, status, std::span(fields.begin(), fields.size()));
    }

    [[nodiscard]] uint32_t GetMessageMaxSize(int channel) const;
    [[nodiscard]] int ConsecutiveErrors() const { return consecutiveErrors_; }

    void SetFrameTrace(bool on) { frameTrace_ = on; }
    void Trace(const char* format, ...) const KELMORA_PRINTF(2, 3);

private:
    struct Channel {
        int sendTimeout = 3;
        int receiveTimeout = 3;
        std::unique_ptr<cmessage> out;
        std::unique_ptr<cmessage> in;
        int outEndpoint = 0;
        int inEndpoint = 0;
    };
    struct Setup {
        uint8_t request = 0;
        uint16_t value = 0;
        uint16_t index = 0;
    };

    bool Failure(CommError error, const char* format, ...) KELMORA_PRINTF(3, 4);
    bool MessageFailure(const cmessage& message);
    bool CreateDevice();
    void TraceUsbStatus() const;
    [[nodiscard]] static bool IsChannel(int channel) { return channel == 0 || channel == 1; }
    bool Pack(cmessage& message, const Field& field);
    bool Unpack(cmessage& message, const Slot& slot);
    void AddToFrameLine(uint8_t byte);
    void TraceAnswerFrame(int channel);
    void AbortTransfer(int channel, int endpoint);

    static constexpr int kMaxConsecutiveErrors = 3;

    CommErrorModule errors_;
    const cSorbekNameTable& names_;
    std::string usbLibraryName_;
    std::array<UsbIdentity, 2> identities_{};
    std::unique_ptr<UsbLibrary> usb_;
    std::unique_ptr<UsbDevice> device_;
    int consecutiveErrors_ = 0;
    bool frameTrace_ = false;
    int generation_ = 0;
    std::array<Channel, kChannels> channels_;
    Setup setup_;
    std::string frameLine_;
    bool open_ = false;
};

}  // namespace kelmora::mendo
