#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kelmora::engine {

struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};
using ImageBuffer = std::unique_ptr<uint8_t, FreeBytes>;

/// All zero, or null without enough memory. From calloc, so that the wide gaps of some maps cost nothing.
inline ImageBuffer AllocateImage(size_t size) {
    return ImageBuffer(static_cast<uint8_t*>(std::calloc(size, 1)));
}

/// The pointer at which index A is the byte of address A, for an image that starts at address `first`. It lies outside
/// the image, where pointer arithmetic may not go.
inline uint8_t* ImageBase(const ImageBuffer& image, uint32_t first) {
    return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(image.get()) - first);
}

}  // namespace kelmora::engine
