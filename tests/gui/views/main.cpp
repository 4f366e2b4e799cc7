#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/scratch.h"

int main(int argc, char** argv) {
    const kelmora::test::ScratchHome home;
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    // What a test left to deleteLater() goes now, as it would in the next turn of an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
