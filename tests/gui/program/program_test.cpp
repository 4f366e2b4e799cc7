#include "tests/gui/program/program_fixture.h"

namespace kelmora::test {
namespace {

using testing::HasSubstr;

Bytes Head(const Bytes& bytes, size_t count) {
    return {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(std::min(count, bytes.size()))};
}

TEST_F(ProgramTest, ANewUserProgramsTheExampleAndReadsItBackAfterARestart) {
    Start();
    const std::string example = PathToText(ProductDir() / "examples" / "firmware.hex");
    modals.Then(ChooseFile(example));
    Key("Ctrl+O");
    ASSERT_FALSE(modals.Pending());
    const Bytes image = ImageOf(Area());
    ASSERT_NE(image[0], 0xFF) << Output();

    Key("Ctrl+P");
    EXPECT_THAT(Output(), HasSubstr("< FLASH successfully verified.")) << Output();
    EXPECT_EQ(Head(ChipFlash(), image.size()), image);

    Restart();
    Area().FillBlank();
    Key("Ctrl+R");
    EXPECT_THAT(Output(), HasSubstr("< FLASH reading completed")) << Output();
    EXPECT_EQ(ImageOf(Area()), image);
}

}  // namespace
}  // namespace kelmora::test
