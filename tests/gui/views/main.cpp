#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/scratch.h"

int main(int argc, char** argv) {
    const kelmora::test::ScratchHome home;
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
