#pragma once

#include <string>

#include "platform/library.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/scratch.h"

namespace kelmora::fuzz {

/// A library of a product folder, loaded by full path as the product loads its own, so that it finds its neighbours
/// there. The folder must have it.
platform::Library OpenFrom(const platform::Path& folder, const std::string& library);

/// A function of a library, which must have it.
template <typename Function>
Function* Find(const platform::Library& library, const char* name) {
    Function* found = library.Find<Function>(name);
    if (!found) Broken(name);
    return found;
}

using test::ProductCopy;

}  // namespace kelmora::fuzz

/// A member that holds the exported function `name` of the member `library`, declared before it.
#define KELMORA_FUZZED_ENTRY(name) decltype(::name)* name = ::kelmora::fuzz::Find<decltype(::name)>(library, #name)
