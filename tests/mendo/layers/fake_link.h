#pragma once

#include "debug-interface/link/bivo_link.h"

namespace kelmora::test {

/// A link whose hardware is always there. Tests give it the memory they need.
struct FakeLink : mendo::cBivoLink {
    FakeLink() : cBivoLink(mendo::LinkKind::RLink) {}
    bool InitHard(std::string_view, const platform::Path&, int) override { return true; }
    bool CloseHard() override { return true; }
    bool SetHostSpeedMode(mendo::HostSpeed) override { return true; }
    bool Reset(mendo::ResetMode) override { return true; }
};

}  // namespace kelmora::test
