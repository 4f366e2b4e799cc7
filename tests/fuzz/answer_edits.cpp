#include "tests/fuzz/answer_edits.h"

namespace kelmora::fuzz {

AnswerEdits& Edits() {
    static AnswerEdits edits;
    return edits;
}

}  // namespace kelmora::fuzz

void FuzzedAnswerEdits(const uint8_t* given, size_t size) {
    kelmora::fuzz::Edits().Start(given ? std::span(given, size) : std::span<const uint8_t>());
}
