#include <cstdio>
#include <cstdlib>

#include "gui/app/umbrin_app.h"

namespace {

/// Qt would say it at length, and then abort.
bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fputs("Kelmora needs a display: there is none here (DISPLAY is not set).\n", stderr);
        return 1;
    }
    kelmora::gui::CUmbrinApp application(argc, argv);
    if (!application.InitInstance()) return 1;
    return application.exec();
}
