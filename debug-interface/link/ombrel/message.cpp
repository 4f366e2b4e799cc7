#include "debug-interface/link/ombrel/message.h"

#include <algorithm>
#include <new>

namespace kelmora::mendo {

cmessage::cmessage(uint32_t capacity, bool bigEndian) : bigEndian_(bigEndian) {
    try {
        data_.resize(capacity);
    } catch (const std::bad_alloc&) {
        error_ = ErrorKind::NoBuffer;
    }
}

bool cmessage::Failed(ErrorKind kind) {
    error_ = kind;
    return false;
}

bool cmessage::ResetWrite() {
    if (data_.empty()) return Failed(ErrorKind::NoBuffer);
    writePosition_ = 0;
    return true;
}

bool cmessage::ResetRead() {
    if (data_.empty()) return Failed(ErrorKind::NoBuffer);
    readPosition_ = 0;
    return true;
}

bool cmessage::packByte(uint8_t byte) {
    if (writePosition_ >= Capacity()) return Failed(ErrorKind::Overflow);
    data_[writePosition_++] = byte;
    size_ = writePosition_;
    return true;
}

bool cmessage::unpackByte(uint8_t& byte) {
    if (readPosition_ >= size_) return Failed(ErrorKind::Overflow);
    byte = data_[readPosition_++];
    return true;
}

bool cmessage::packDword(uint32_t value) {
    if (Capacity() - std::min(writePosition_, Capacity()) < 4) return Failed(ErrorKind::Overflow);
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian_ ? 24 - 8 * i : 8 * i;
        data_[writePosition_++] = static_cast<uint8_t>(value >> shift);
    }
    size_ = writePosition_;
    return true;
}

bool cmessage::unpackDword(uint32_t& value) {
    if (size_ - std::min(readPosition_, size_) < 4) return Failed(ErrorKind::Overflow);
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian_ ? 24 - 8 * i : 8 * i;
        value |= static_cast<uint32_t>(data_[readPosition_++]) << shift;
    }
    return true;
}

void cmessage::SetSize(uint32_t size) {
    size_ = std::min(size, Capacity());
}

}  // namespace kelmora::mendo
