#include "debug-interface/link/ombrel/ombrel.h"

#include <algorithm>

// The memory of the FPGA's host interface, which the emulator reaches over the bulk channel.

namespace kelmora::mendo {
namespace {

constexpr int kBulk = 1;
constexpr uint32_t kHostIntVersionAddress = 0x3800;
constexpr uint8_t kHostIntWriteOpcode = 2;
constexpr uint32_t kCancelCheckAbove = 1000;

// The host interface's elements, by their type here.
template <typename Element>
constexpr HostIntElement kElement{};
template <>
constexpr HostIntElement kElement<uint8_t>{HostIntSize::Bytes, 1, 1};
template <>
constexpr HostIntElement kElement<uint16_t>{HostIntSize::Words, 2, 1};
template <>
constexpr HostIntElement kElement<HostIntRecord>{HostIntSize::Wide, 18, 4};

Slot SlotOf(std::span<uint8_t> bytes) {
    return Slot::Bytes(bytes);
}
Slot SlotOf(std::span<uint16_t> words) {
    return Slot::Words(words);
}
Slot SlotOf(std::span<HostIntRecord> records) {
    return Slot::Records(records);
}
Field FieldOf(std::span<const uint8_t> bytes) {
    return Field::Bytes(bytes);
}
Field FieldOf(std::span<const uint16_t> words) {
    return Field::Words(words);
}

}  // namespace

bool cOmbrel::Cancelled(uint32_t remaining, const char* what) const {
    if (remaining <= kCancelCheckAbove || !abortPoll_ || !abortPoll_()) return false;
    Trace("%s cancelled by user", what);
    return true;
}

bool cOmbrel::CheckHostIntAnswerHeader(uint8_t opcode, uint8_t size) {
    uint8_t first = 0;
    uint8_t second = 0;
    if (!link_.ScanAnswer(kBulk, {Slot::Byte(first), Slot::Byte(second)})) return false;
    if (first != opcode) {
        return Fail(OmbrelError::UnexpectedAnswer, "Bad answer from host int: first byte = %d (expected: %d)", first,
                    opcode);
    }
    if (second != size) {
        return Fail(OmbrelError::UnexpectedAnswer, "Bad answer from host int: second byte = %d (expected: %d)", second,
                    size);
    }
    return true;
}

bool cOmbrel::CheckHostIntStatus(uint16_t status) {
    switch (status) {
        case 0: return true;
        case 1: return errors_.Fail(OmbrelError::Halted);
        case 2: return errors_.Fail(OmbrelError::WaitingForInterrupt);
        case 3: return errors_.Fail(OmbrelError::AccessTimeout);
        default:
            return Fail(OmbrelError::Access,
                        "mendoAnalyseHostIntAnswerHeader: Host Int returns unknown error code (0x%x)", status);
    }
}

template <typename Element, typename Step>
bool cOmbrel::ByChunks(std::span<Element> elements, size_t perChunk, const char* what, const Step& step) {
    for (size_t done = 0; done < elements.size();) {
        const auto chunk = elements.subspan(done, std::min(elements.size() - done, perChunk));
        if (!step(chunk, static_cast<uint32_t>(done))) return false;
        done += chunk.size();
        if (Cancelled(static_cast<uint32_t>(elements.size() - done), what)) return false;
    }
    return true;
}

template <typename Element>
bool cOmbrel::ReadElements(uint32_t address, std::span<Element> elements) {
    constexpr const HostIntElement& element = kElement<Element>;
    const size_t perChunk = (link_.GetMessageMaxSize(kBulk) - headerSize_ - 1) / element.bytes;
    return ByChunks(elements, perChunk, "mendoMemoryRead", [&](std::span<Element> chunk, uint32_t done) {
        return ReadChunk(element, address + done * element.addressStep, static_cast<uint32_t>(chunk.size()),
                         SlotOf(chunk));
    });
}

bool cOmbrel::ReadChunk(const HostIntElement& element, uint32_t address, uint32_t count, const Slot& into) {
    const auto size = static_cast<uint8_t>(element.size);
    // The interface moves bytes in pairs: an odd count of them brings one more, which nobody asked for.
    const bool dummy = element.size == HostIntSize::Bytes && count % 2 == 1;
    const uint32_t asked = count + (dummy ? 1 : 0);
    if (!link_.Transact(kBulk, headerSize_ + asked * element.bytes, nullptr,
                        {Field::Byte(readOpcode_), Field::Byte(size), Field::Dword(address), Field::Dword(asked)})
        || !CheckHostIntAnswerHeader(readOpcode_, size)) {
        return false;
    }
    // The answer, read again from its start: header, elements, the dummy byte, and the status word.
    std::array<uint8_t, 2> header{};
    uint8_t spare = 0;
    uint16_t status = 0;
    std::array<Slot, 4> answer{Slot::Bytes(header), into, Slot::Byte(spare), Slot::Word(status)};
    size_t fields = 2;
    if (dummy) answer[fields++] = Slot::Byte(spare);
    if (hostIntV3_) answer[fields++] = Slot::Word(status);
    if (!link_.ScanAnswer(kBulk, std::span(answer.data(), fields))) {
        if (dummy) Trace("error while unpacking dummy byte");
        return false;
    }
    return CheckHostIntStatus(status);
}

template <typename Element>
bool cOmbrel::WriteElements(uint32_t address, std::span<const Element> elements) {
    constexpr const HostIntElement& element = kElement<Element>;
    const size_t perChunk = (link_.GetMessageMaxSize(kBulk) - 11) / element.bytes;
    return ByChunks(elements, perChunk, "mendoMemoryWrite", [&](std::span<const Element> chunk, uint32_t done) {
        return WriteChunk(element, address + done * element.addressStep, static_cast<uint32_t>(chunk.size()),
                          FieldOf(chunk));
    });
}

bool cOmbrel::WriteChunk(const HostIntElement& element, uint32_t address, uint32_t count, const Field& from) {
    const auto size = static_cast<uint8_t>(element.size);
    // An odd count of bytes is padded to the pair that the interface moves.
    const bool pad = element.size == HostIntSize::Bytes && count % 2 == 1;
    const Field request[] = {Field::Byte(kHostIntWriteOpcode),
                             Field::Byte(size),
                             Field::Dword(address),
                             Field::Dword(count),
                             from,
                             Field::Byte(0xFF)};
    std::array<uint8_t, 2> header{};
    uint16_t status = 0;
    return link_.Transact(kBulk, headerSize_, nullptr, std::span(request, pad ? 6 : 5))
        && CheckHostIntAnswerHeader(kHostIntWriteOpcode, size)
        && (!hostIntV3_
            || (link_.ScanAnswer(kBulk, {Slot::Bytes(header), Slot::Word(status)}) && CheckHostIntStatus(status)));
}

bool cOmbrel::HostIntRead(uint32_t address, std::span<uint8_t> bytes) {
    return ReadElements(address, bytes);
}

bool cOmbrel::HostIntRead(uint32_t address, std::span<uint16_t> words) {
    return ReadElements(address, words);
}

bool cOmbrel::HostIntRead(uint32_t address, std::span<HostIntRecord> records) {
    return ReadElements(address, records);
}

bool cOmbrel::HostIntWrite(uint32_t address, std::span<const uint8_t> bytes) {
    return WriteElements(address, bytes);
}

bool cOmbrel::HostIntWrite(uint32_t address, std::span<const uint16_t> words) {
    return WriteElements(address, words);
}

bool cOmbrel::HostIntWrite(uint32_t /*address*/, std::span<const HostIntRecord> /*records*/) {
    return Fail(OmbrelError::NotImplemented, "144-bit access still not implemented");
}

bool cOmbrel::GetAndCheckHostIntVersion() {
    readOpcode_ = 1;
    headerSize_ = 2;
    hostIntV3_ = false;
    uint16_t version = 0;
    if (!HostIntRead(kHostIntVersionAddress, {&version, 1})) return false;
    Trace("HostInt version : %x", version);
    if (version == 1 || version == 2) return true;
    if (version == 3) {
        hostIntV3_ = true;
        headerSize_ = 4;
        readOpcode_ = 4;
        return true;
    }
    return errors_.Fail(OmbrelError::HostIntVersion);
}
}  // namespace kelmora::mendo
