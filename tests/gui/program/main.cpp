#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/scratch.h"

int main(int argc, char** argv) {
    const kelmora::test::ScratchHome home;
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    application.setOrganizationName("Yarovent");
    application.setApplicationName("Kelmora");
    const int result = RUN_ALL_TESTS();
    // What a test left to deleteLater() goes now, as it would in the next turn of an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
