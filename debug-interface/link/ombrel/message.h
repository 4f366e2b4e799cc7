#pragma once

#include <cstdint>
#include <vector>

namespace kelmora::mendo {

/// A byte buffer that requests are packed into and answers unpacked from. An operation that has no room (or no
/// data) left fails and says so in the error kind, which stays set until the next failure changes it.
class cmessage {
public:
    enum class ErrorKind : uint32_t { None, NoBuffer, Overflow };

    cmessage(uint32_t capacity, bool bigEndian);

    bool ResetWrite();
    bool ResetRead();

    bool packByte(uint8_t byte);
    bool unpackByte(uint8_t& byte);
    bool packDword(uint32_t value);
    bool unpackDword(uint32_t& value);

    /// Can never pass the capacity.
    void SetSize(uint32_t size);
    [[nodiscard]] uint32_t Size() const { return size_; }
    [[nodiscard]] uint32_t Capacity() const { return static_cast<uint32_t>(data_.size()); }
    [[nodiscard]] uint8_t* Data() { return data_.data(); }
    [[nodiscard]] const uint8_t* Data() const { return data_.data(); }
    [[nodiscard]] ErrorKind Error() const { return error_; }

private:
    bool Failed(ErrorKind kind);

    std::vector<uint8_t> data_;
    uint32_t size_ = 0;
    uint32_t writePosition_ = 0;
    uint32_t readPosition_ = 0;
    bool bigEndian_;
    ErrorKind error_ = ErrorKind::None;
};

}  // namespace kelmora::mendo
