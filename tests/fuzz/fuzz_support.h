#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What the fuzzers share: each defines LLVMFuzzerTestOneInput, and runs the product on whatever bytes it is given.

namespace kelmora::fuzz {

/// The fuzzer's bytes as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The input cut at each `separator`; always `count` parts, the last ones empty when the input has fewer.
std::vector<std::string_view> Split(std::string_view input, std::string_view separator, size_t count);

/// The texts that lumic60 would print go nowhere, and the fuzzer's own output stays readable.
void SilenceMessages();

/// Fails the run loudly: the product broke a promise that no sanitizer sees.
[[noreturn]] void Broken(const char* promise);

}  // namespace kelmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
