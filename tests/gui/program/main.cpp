#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/scratch.h"

int main(int argc, char** argv) {
    const kelmora::test::ScratchHome home;
    testing::InitGoogleTest(&argc, argv);
    // A screen as large as a desk's, so that a window sized to its content is not cut by the screen first.
    const std::string screens =
        home.Write("screens.json", R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080}]})");
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.c_str());
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    application.setOrganizationName("Yarovent");
    application.setApplicationName("Kelmora");
    const int result = RUN_ALL_TESTS();
    // What a test left to deleteLater() goes now, as it would in the next turn of an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
