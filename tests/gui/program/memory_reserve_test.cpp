/*
 * Checks that the program's memory reserve is given up once, with a warning. The calls depend on
 * their order and on nothing earlier in the process having used the reserve, since the test
 * expects it held at the start and leaves it released.
 */
#include "gui/frame/memory_reserve.h"

#include "tests/gui/program/program_fixture.h"

namespace kelmora::test {
namespace {

namespace memory_reserve = gui::memory_reserve;

TEST(MemoryReserve, TheFirstFailedAllocationGetsTheReserveAndAWarning) {
    Modals modals;
    ASSERT_TRUE(memory_reserve::IsHeld()) << "taken when the program was loaded";
    EXPECT_EQ(memory_reserve::OnOutOfMemory(), 1);
    EXPECT_FALSE(memory_reserve::IsHeld());
    EXPECT_EQ(modals.TakeBoxes(),
              std::vector<std::string>{"Memory allocation error, save your data and close application"});
    EXPECT_EQ(memory_reserve::OnOutOfMemory(), 0) << "a later failure is not intercepted";
    EXPECT_TRUE(modals.TakeBoxes().empty());
}

}  // namespace
}  // namespace kelmora::test
