/*
 * Runs the tests inside a scratch home that outlives them all.
 */
#include <gtest/gtest.h>

#include "tests/support/scratch.h"

int main(int argc, char** argv) {
    const kelmora::test::ScratchHome home;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
