#pragma once

#include <string>

#include "debug-interface/services/debuggee.h"

namespace kelmora::mendo {

/// The spy file. Of the letters in `layers`, 'g' is the library's trace, 'f' the link's frames and 'a' both.
class Spy {
public:
    explicit Spy(const Debuggee& debuggee) : debuggee_(debuggee) {}

    void Open(const std::string& file, const std::string& layers);
    void Close(const std::string& layers);

    /// Starts a spy on the link that was asked for before there was one.
    void TargetCreated() const;

private:
    const Debuggee& debuggee_;
    platform::Path path_;
    bool awaitsTarget_ = false;
};

}  // namespace kelmora::mendo
