#pragma once

#include <cstddef>
#include <cstdint>

// A Dravik driver whose probe is the bench's, but whose answers the fuzzer edits on their way to the product.
//
// The edits are three bytes each: how many commands to pass over since the last edit, the offset of a byte in the
// answer (modulo its length), and a value to XOR into it; a value of 0 fails the transfer instead. An answer without
// data can only fail.

#ifndef DRAVIK_API
#define DRAVIK_API
#endif

extern "C" {
/// Starts a new run of commands; the edits stay the caller's and must live until the next call.
DRAVIK_API void FuzzedProbeEdits(const uint8_t* edits, size_t size);
}
