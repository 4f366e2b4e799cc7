#include "debug-interface/link/ombrel/usb_link.h"

#include <algorithm>
#include <cstdarg>

#include "common/error_log.h"

namespace kelmora::mendo {
namespace {

struct NamedCode {
    const char* name;
    uint8_t code;
};

constexpr NamedCode kCommands[] = {
    {"CheckCompat", 0xB0}, {"EmuConf", 0xB1},   {"ArmLoad", 0xB2},    {"LoadStat", 0xB3},     {"AbortLoad", 0xB4},
    {"WriteSpi", 0xB6},    {"ReadSpi", 0xB7},   {"ConfChan1", 0xB8},  {"WriteI2C", 0xB9},     {"ReadI2C", 0xBA},
    {"WriteFlash", 0xBB},  {"ReadFlash", 0xBC}, {"EraseFlash", 0xBD}, {"EraseFlhStat", 0xBE}, {"EmuReset", 0xBF},
    {"JtagCmd", 0xC0},     {"JtagWait", 0xC1},  {"JtagDrscan", 0xC2}, {"JtagIrscan", 0xC3},
};

constexpr NamedCode kAnswers[] = {
    {"OK", 0x00},        {"Bad Req", 0x01},       {"Unknown Err", 0x02},   {"Unknown param", 0x03},
    {"Bad param", 0x04}, {"MENDO too old", 0x05}, {"FPGA virgin", 0x06},   {"Loading", 0x07},
    {"Conf done", 0x08}, {"Init done", 0x09},     {"GPIF idle", 0x0A},     {"FPGA not loaded", 0x0B},
    {"Erasing", 0x0C},   {"GPIF not idle", 0x0D}, {"Load PS start", 0x0E}, {"Not ready for load", 0x0F},
    {"I2C NAK", 0x10},   {"I2C Err", 0x11},       {"JTAG Err", 0x12},
};

std::string NameOf(std::span<const NamedCode> table, uint8_t code) {
    const auto row = std::ranges::find(table, code, &NamedCode::code);
    return row != table.end() ? row->name : Format("%2.2x", code);
}

constexpr uint32_t kCapacities[] = {4096, 65535};
constexpr int kEndpoints[][2] = {{0, 0}, {1, 2}};
constexpr int kEndpointCount = 3;
constexpr size_t kFrameLineLimit = 500;
constexpr size_t kFrameLineRoom = 495;
constexpr size_t kAnswerBytesShown = 120;
constexpr size_t kAnswerLineRoom = 375;

}  // namespace

std::string cSorbekNameTable::GetCommandName(uint8_t code) const {
    return NameOf(kCommands, code);
}

std::string cSorbekNameTable::GetAnswerName(uint8_t code) const {
    return NameOf(kAnswers, code);
}

const cSorbekNameTable& SorbekNames() {
    static const cSorbekNameTable names;
    return names;
}

cCommSorbek::cCommSorbek(const cSorbekNameTable& names) : names_(names) {
    for (int i = 0; i < kChannels; ++i) {
        Channel& channel = channels_[i];
        channel.out = std::make_unique<cmessage>(kCapacities[i], true);
        channel.in = std::make_unique<cmessage>(kCapacities[i], true);
        channel.outEndpoint = kEndpoints[i][0];
        channel.inEndpoint = kEndpoints[i][1];
        if (channel.out->Capacity() == 0 || channel.in->Capacity() == 0) errors_.Fail(CommError::OutOfMemory);
    }
}

cCommSorbek::~cCommSorbek() {
    device_.reset();
}

void cCommSorbek::Configure(std::string usbLibrary, std::array<UsbIdentity, 2> identities) {
    usbLibraryName_ = std::move(usbLibrary);
    identities_ = identities;
}

void cCommSorbek::Trace(const char* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    const std::string line = VFormat(format, arguments);
    va_end(arguments);
    if (frameTrace_) {
        ErrorLog().Print("%s", line.c_str());
    } else {
        ErrorLog().RecordLine("%s", line.c_str());
    }
}

bool cCommSorbek::Failure(CommError error, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string line = VFormat(format, arguments);
    va_end(arguments);
    Trace("%s", line.c_str());
    TraceUsbStatus();
    return errors_.Fail(error);
}

bool cCommSorbek::MessageFailure(const cmessage& message) {
    switch (message.Error()) {
        case cmessage::ErrorKind::None: return false;
        case cmessage::ErrorKind::NoBuffer: return errors_.Fail(CommError::OutOfMemory);
        case cmessage::ErrorKind::Overflow: return errors_.Fail(CommError::Overflow);
    }
    return errors_.Fail(CommError::Internal);
}

void cCommSorbek::TraceUsbStatus() const {
    if (!device_) return;
    Trace("Device => '%s'", device_->StatusText().c_str());
    for (int i = 0; i < kEndpointCount; ++i) Trace("Endpoint %d => '%s'", i, device_->EndpointStatusText(i).c_str());
}

bool cCommSorbek::CreateDevice() {
    if (!usb_ || !*usb_) {
        usb_ = std::make_unique<UsbLibrary>(usbLibraryName_);
        if (!*usb_) {
            const std::string why = usb_->Error();
            usb_.reset();
            return Failure(CommError::CannotOpen, "Failed loading %s: %s", usbLibraryName_.c_str(), why.c_str());
        }
    }
    for (int generation = 0; generation < 2; ++generation) {
        device_ = UsbDevice::Create(*usb_, identities_[generation]);
        generation_ = generation;
        if (device_ && device_->DeviceCount() > 0) return true;
    }
    // A library that cannot see the bus sees no emulator on it either.
    return true;
}

bool cCommSorbek::Open() {
    if (open_) return true;
    if (!CreateDevice()) return false;
    if (!device_ || device_->DeviceCount() == 0) {
        device_.reset();
        return Failure(CommError::NotConnected, "No Ombrel device detected");
    }
    if (!device_->Open()) {
        Failure(CommError::CannotOpen, "Cannot open Ombrel device 0");
        device_.reset();
        return false;
    }
    if (const int count = device_->EndpointCount(); count != kEndpointCount) {
        Failure(CommError::EndpointCount, "Unexpected endpoint count: %d instead of %d expected", count,
                kEndpointCount);
        device_->ResetPort();
        device_.reset();
        return false;
    }
    open_ = true;
    consecutiveErrors_ = 0;
    return true;
}

void cCommSorbek::Close() {
    if (!open_) return;
    Trace("cCommSorbek::Close()");
    device_.reset();
    open_ = false;
    consecutiveErrors_ = 0;
}

bool cCommSorbek::FormatRequest(int channel, std::span<const Field> fields) {
    if (!IsChannel(channel)) return Failure(CommError::BadChannel, "FormatRequest(): bad channel: %d", channel);
    cmessage& out = *channels_[channel].out;
    if (!out.ResetWrite()) return MessageFailure(out);
    out.SetSize(0);
    frameLine_.clear();
    bool first = true;
    for (const Field& field : fields) {
        if (frameTrace_ && first) {
            frameLine_ = channel == 0 ? "S0> [" + names_.GetCommandName(static_cast<uint8_t>(field.value)) + "] "
                                      : std::string("S1> ");
        }
        first = false;
        if (!Pack(out, field)) return false;
    }
    return true;
}

bool cCommSorbek::Pack(cmessage& message, const Field& field) {
    const auto packByte = [&](uint8_t byte) {
        if (!message.packByte(byte)) return false;
        AddToFrameLine(byte);
        return true;
    };
    bool packed = true;
    switch (field.kind) {
        case Field::Kind::Byte: packed = packByte(static_cast<uint8_t>(field.value)); break;
        case Field::Kind::Word:
            packed = packByte(static_cast<uint8_t>(field.value >> 8)) && packByte(static_cast<uint8_t>(field.value));
            break;
        case Field::Kind::Dword:
            for (int shift = 24; packed && shift >= 0; shift -= 8) {
                packed = packByte(static_cast<uint8_t>(field.value >> shift));
            }
            break;
        case Field::Kind::Bytes:
            packed = std::ranges::all_of(field.bytes, packByte);
            if (!packed) {
                Trace("cCommSorbek::FormatRequest => packByte failed, ArraySize (%lu) may be too big ?  => "
                      "m_MessageMaxSize (%lu)",
                      static_cast<unsigned long>(field.bytes.size()), static_cast<unsigned long>(message.Capacity()));
            }
            break;
        case Field::Kind::Words:
            packed = std::ranges::all_of(field.words, [&](uint16_t word) {
                return packByte(static_cast<uint8_t>(word >> 8)) && packByte(static_cast<uint8_t>(word));
            });
            break;
    }
    if (packed) return true;
    TraceUsbStatus();
    return MessageFailure(message);
}

void cCommSorbek::AddToFrameLine(uint8_t byte) {
    if (!frameTrace_ || frameLine_.empty()) return;
    if (frameLine_.size() < kFrameLineRoom) {
        frameLine_ += Format("%2.2x ", byte);
    } else if (!frameLine_.ends_with("...")) {
        frameLine_.replace(frameLine_.size() - 3, 3, "...");
    }
    if (frameLine_.size() > kFrameLineLimit) frameLine_.resize(kFrameLineLimit);
}

bool cCommSorbek::PostRequest(int channel) {
    if (!device_ || !device_->IsHandleValid()) {
        return Failure(CommError::NotConnected, "cCommSorbek::PostRequest(): no SORBEK device attached");
    }
    if (consecutiveErrors_ >= kMaxConsecutiveErrors) {
        return Failure(CommError::TooManyErrors, "PostRequest(): too many errors");
    }
    if (!IsChannel(channel)) return Failure(CommError::BadChannel, "PostRequest(): bad channel: %d", channel);
    if (frameTrace_ && !frameLine_.empty()) ErrorLog().Print("%s", frameLine_.c_str());
    frameLine_.clear();

    Channel& ofChannel = channels_[channel];
    cmessage& out = *ofChannel.out;
    std::span<uint8_t> rest(out.Data(), out.Size());
    const unsigned timeoutMs = static_cast<unsigned>(ofChannel.sendTimeout) * 1000;
    int moved = 0;
    if (channel == 0) {
        if (rest.empty()) return Failure(CommError::BadCommand, "PostRequest(): empty request on channel 0");
        const auto at = [&](size_t i) { return i < rest.size() ? rest[i] : uint8_t{0}; };
        setup_ = {rest[0], static_cast<uint16_t>(at(1) + 256 * at(2)), static_cast<uint16_t>(at(3) + 256 * at(4))};
        rest = rest.subspan(std::min<size_t>(rest.size(), 5));
        // Without a data stage the setup goes out with the answer's transfer.
        if (rest.empty()) return true;
        moved = device_->ControlTransfer(UsbDevice::Direction::ToDevice, setup_.request, setup_.value, setup_.index,
                                         rest, timeoutMs);
    } else {
        moved = device_->BulkTransfer(ofChannel.outEndpoint, rest, timeoutMs);
    }
    if (moved < 0) {
        ++consecutiveErrors_;
        AbortTransfer(channel, ofChannel.outEndpoint);
        return Failure(CommError::Send, "Error sending data (%ld bytes) on channel %d", static_cast<long>(rest.size()),
                       channel);
    }
    if (static_cast<size_t>(moved) != rest.size()) {
        ++consecutiveErrors_;
        return Failure(CommError::Send, "Sent %ld bytes instead of %ld expected from channel %d",
                       static_cast<long>(moved), static_cast<long>(rest.size()), channel);
    }
    consecutiveErrors_ = 0;
    return true;
}

bool cCommSorbek::GetMessage(int channel, uint32_t expectedSize, int timeoutSeconds) {
    if (!device_ || !device_->IsHandleValid()) {
        return Failure(CommError::NotConnected, "cCommSorbek::GetMessage(): no SORBEK device attached");
    }
    if (!IsChannel(channel)) return Failure(CommError::BadChannel, "GetMessage(): bad channel: %d", channel);
    Channel& ofChannel = channels_[channel];
    cmessage& in = *ofChannel.in;
    if (expectedSize > in.Capacity()) {
        return Failure(CommError::BufferSize, "GetMessage(): expectedDataSize (%d) exceeds buffer size (%d)",
                       static_cast<int>(expectedSize), static_cast<int>(in.Capacity()));
    }
    const int seconds = timeoutSeconds > 0 ? timeoutSeconds : ofChannel.receiveTimeout;
    const unsigned timeoutMs = static_cast<unsigned>(seconds) * 1000;
    const std::span<uint8_t> into(in.Data(), expectedSize);
    const int moved = channel == 0 ? device_->ControlTransfer(UsbDevice::Direction::ToHost, setup_.request,
                                                              setup_.value, setup_.index, into, timeoutMs)
                                   : device_->BulkTransfer(ofChannel.inEndpoint, into, timeoutMs);
    in.SetSize(0);
    if (moved < 0) {
        ++consecutiveErrors_;
        AbortTransfer(channel, ofChannel.inEndpoint);
        return Failure(CommError::Receive, "Error receiving data (%ld bytes) from channel %d",
                       static_cast<long>(expectedSize), channel);
    }
    in.SetSize(static_cast<uint32_t>(moved));
    if (static_cast<uint32_t>(moved) != expectedSize) {
        ++consecutiveErrors_;
        return Failure(CommError::Receive, "Received %ld bytes instead of %d expected from channel %d",
                       static_cast<long>(moved), static_cast<int>(expectedSize), channel);
    }
    consecutiveErrors_ = 0;
    TraceAnswerFrame(channel);
    return true;
}

void cCommSorbek::AbortTransfer(int channel, int endpoint) {
    device_->ResetEndpoint(endpoint);
    if (channel == 0) device_->ResetPort();
}

void cCommSorbek::TraceAnswerFrame(int channel) {
    if (!frameTrace_) return;
    const cmessage& in = *channels_[channel].in;
    std::string line;
    if (channel == 0) {
        line = "R0> [" + (in.Size() > 0 ? names_.GetAnswerName(in.Data()[0]) : std::string()) + "] ";
    } else {
        line = "R1> ";
    }
    const size_t shown = std::min<size_t>(in.Size(), kAnswerBytesShown);
    size_t i = 0;
    for (; i < shown && line.size() + 3 <= kAnswerLineRoom; ++i) line += Format("%2.2x ", in.Data()[i]);
    if (i < in.Size()) line += "...";
    ErrorLog().Print("%s", line.c_str());
}

bool cCommSorbek::ScanAnswer(int channel, std::span<const Slot> slots) {
    if (!IsChannel(channel)) return Failure(CommError::BadChannel, "ScanAnswer(): bad channel: %d", channel);
    cmessage& in = *channels_[channel].in;
    if (!in.ResetRead()) return MessageFailure(in);
    for (const Slot& slot : slots) {
        if (!Unpack(in, slot)) {
            TraceUsbStatus();
            return MessageFailure(in);
        }
    }
    return true;
}

bool cCommSorbek::Unpack(cmessage& message, const Slot& slot) {
    uint8_t high = 0;
    uint8_t low = 0;
    switch (slot.kind) {
        case Slot::Kind::Byte: return message.unpackByte(*slot.byte);
        case Slot::Kind::Word:
            if (!message.unpackByte(high) || !message.unpackByte(low)) return false;
            *slot.word = static_cast<uint16_t>(high << 8 | low);
            return true;
        case Slot::Kind::Dword: return message.unpackDword(*slot.dword);
        case Slot::Kind::Bytes:
            return std::ranges::all_of(slot.bytes, [&](uint8_t& byte) { return message.unpackByte(byte); });
        case Slot::Kind::Words:
            return std::ranges::all_of(slot.words, [&](uint16_t& word) {
                if (!message.unpackByte(high) || !message.unpackByte(low)) return false;
                word = static_cast<uint16_t>(high << 8 | low);
                return true;
            });
        case Slot::Kind::Records:
            return std::ranges::all_of(slot.records, [&](Record18& record) {
                return std::ranges::all_of(record, [&](uint8_t& byte) { return message.unpackByte(byte); });
            });
    }
    return false;
}

bool cCommSorbek::Transact(int channel, uint32_t expectedSize, uint8_t* status, std::span<const Field> fields) {
    return FormatRequest(channel, fields) && PostRequest(channel) && GetMessage(channel, expectedSize)
        && (!status || ScanAnswer(channel, {Slot::Byte(*status)}));
}

uint32_t cCommSorbek::GetMessageMaxSize(int channel) const {
    if (!IsChannel(channel)) {
        Trace("GetMessageMaxSize(): bad channel: %d", channel);
        return 0;
    }
    return channels_[channel].out->Capacity();
}

}  // namespace kelmora::mendo
