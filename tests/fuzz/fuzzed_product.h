#pragma once

#include <string>

#include "common/dravik_driver.h"
#include "platform/library.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzzed_probe.h"
#include "tests/support/test_host.h"

namespace kelmora::fuzz {

/// A copy of the product whose Dravik driver is the fuzzed probe. Its libraries are loaded from there by full path,
/// as the product loads its own, so that they find that driver. While this lives, time passes with each poll, the user
/// answers No, and messages go nowhere.
class FuzzedProduct {
public:
    /// The driver stays loaded with this object, and with it the edits.
    FuzzedProduct() : driver_(Open(kDravikDriverName)) { SilenceMessages(); }

    [[nodiscard]] static platform::Library Open(const std::string& library) {
        platform::Library loaded(KELMORA_FUZZED_PRODUCT "/" + library);
        if (!loaded) Broken(("the fuzzed product has " + library + ": " + loaded.Error()).c_str());
        return loaded;
    }

    /// A function of a library of the copy, which must have it.
    template <typename Function>
    static Function* Find(const platform::Library& library, const char* name) {
        Function* found = library.Find<Function>(name);
        if (!found) Broken(name);
        return found;
    }

    void Edit(const uint8_t* edits, size_t size) const {
        Find<decltype(FuzzedProbeEdits)>(driver_, "FuzzedProbeEdits")(edits, size);
    }

private:
    platform::Library driver_;
    test::PolledClock clock_;
    test::ScriptedUser user_;
};

}  // namespace kelmora::fuzz

/// A member that holds the exported function `name` of the member `library`, declared before it.
#define KELMORA_FUZZED_ENTRY(name) \
    decltype(::name)* name = ::kelmora::fuzz::FuzzedProduct::Find<decltype(::name)>(library, #name)
