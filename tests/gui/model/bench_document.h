#pragma once

#include <string>

#include "tests/gui/model/model_fixture.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::gui::test {

/// The document on the real engine and plug-in, in front of a simulated bench with a factory-new chip, connected to it
/// by the last settings with the tool and device files of `configuration`.
struct BenchDocument {
    BenchDocument(const std::string& chip, const kelmora::test::Path& configuration) {
        CSetWorkingDir(platform::PathToText(configuration).c_str());
        bench.Set("Chip", chip);
        for (const auto& [key, value] : {std::pair<const char*, std::string>{"Hardware", "Dravik (simulated)"},
                                         {"PROTOCOL", "SWD"},
                                         {"DEVICE", chip},
                                         {"Port", "USB"}}) {
            profile::WriteText("Last Settings", key, value);
        }
        host.answer = [](const std::string&) { return true; };
        document.SetFrame(&frame);
        document.SetUser(&user);
        document.OnNewDocument();
    }
    ~BenchDocument() { ECloseComm(); }
    BenchDocument(const BenchDocument&) = delete;
    BenchDocument& operator=(const BenchDocument&) = delete;

    kelmora::test::TestBench bench;
    kelmora::test::PolledClock clock;
    kelmora::test::ScriptedUser host;
    MessageRecorder received;
    CUmbrinDoc document;
    FakeFrame frame{document};
    FakeUser user;
};

}  // namespace kelmora::gui::test
