#pragma once

#include "tests/fuzz/answer_edits.h"
#include "tests/fuzz/product_copy.h"
#include "tests/support/test_host.h"

namespace kelmora::fuzz {

/// The copy of the product whose drivers of the probe and the emulator are the fuzzed ones. While this lives, time
/// passes with each poll, the user answers No, and messages go nowhere.
class FuzzedProduct {
public:
    /// The driver whose answers are edited, by its file name. It stays loaded with this object, and with it the edits.
    explicit FuzzedProduct(const std::string& driver) : driver_(Open(driver)) { SilenceMessages(); }

    [[nodiscard]] static platform::Library Open(const std::string& library) {
        return OpenFrom(KELMORA_FUZZED_PRODUCT, library);
    }

    void Edit(const uint8_t* edits, size_t size) const {
        Find<decltype(FuzzedAnswerEdits)>(driver_, "FuzzedAnswerEdits")(edits, size);
    }

private:
    platform::Library driver_;
    test::PolledClock clock_;
    test::ScriptedUser user_;
};

}  // namespace kelmora::fuzz
