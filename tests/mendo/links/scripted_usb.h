#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kelmora::test {

/// What the scripted USB library answers, and what it has been asked.
struct UsbScript {
    struct Answer {
        std::vector<uint8_t> bytes;  ///< For an IN transfer; an OUT one moves all that it is given.
        int result = 0;              ///< Negative: the transfer fails with this result.
    };

    int endpoints = 2;           ///< Besides the control endpoint.
    std::deque<Answer> answers;  ///< Then every transfer succeeds with a zero answer.
    std::vector<std::string> calls;
};

}  // namespace kelmora::test
