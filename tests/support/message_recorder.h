#pragma once

#include <string>
#include <vector>

namespace kelmora::test {

/// While it lives, it receives everything that is raised through lumic60.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Clear();

    /// Every error and warning since the last clear, a line each; then clears.
    std::string TakeComplaints();

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> messages;
    std::vector<int> progress;
};

}  // namespace kelmora::test
