#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "debug-interface/include/mendo.h"

namespace kelmora::test {

/// The number of the current error, which this clears; 0 for none.
inline int TakeErrorNumber() {
    const char* text = nullptr;
    DiErrorGetMessage(&text);
    return text ? std::atoi(std::strchr(text, '[') + 1) : 0;
}

/// The rest of the pending answer, with its final zero.
inline std::string TakeAnswer() {
    std::string answer;
    char piece[3];
    for (uint32_t length = 1; length != 0;) {
        DiDirectReadNoWait(sizeof piece, piece, &length);
        answer.append(piece, length);
    }
    return answer;
}

}  // namespace kelmora::test
