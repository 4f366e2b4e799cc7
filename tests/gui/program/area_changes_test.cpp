// Bytes typed into a dump are in no file: every step that would drop them asks first, and No keeps them.
#include <QComboBox>
#include <QPointer>

#include "tests/gui/program/program_fixture.h"

namespace kelmora::test {
namespace {

using testing::ElementsAre;

// Compared with the whole text of the box, so any change of wording in the program has to be made
// here too.
constexpr char kQuestion[] = "The FLASH area holds changes that are in no file. Do you want to lose them ?";

// Declared early because the step type below names the fixture, while the fixture takes that step
// type as its parameter.
class AreaChangesTest;

// Names the same device as the bench, so opening it does not change the device. The file name
// returns in the save question of the last test.
std::string ProjectFile(const ScratchFolder& files) {
    return files.Write("board.kmj",
                       "[last settings]\r\nPROTOCOL=SWD\r\nDEVICE=QOR32-410\r\n"
                       "Hardware=Dravik (simulated)\r\nPort=USB\r\n");
}

/// A step that drops the areas, and how to see that it was taken.
struct DroppingStep {
    // Becomes the first part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Gets the coming answer, so that a step prepares only those dialogs that will really open.
    std::function<void(AreaChangesTest&, bool yes)> take;
    std::function<bool(AreaChangesTest&)> taken;
};

// Republishes fixture members as public, because the lambdas in the table are outside the class
// and could not reach protected ones.
class AreaChangesTest : public ProgramTest, public testing::WithParamInterface<std::tuple<DroppingStep, bool>> {
public:
    // The fixture's own means, for the table.
    using ProgramTest::document;
    using ProgramTest::files;
    using ProgramTest::frame;
    using ProgramTest::Key;
    using ProgramTest::modals;
    using ProgramTest::Trigger;
};

// Handlers for dialogs are queued before the command, which blocks while a dialog is open. Opening
// a project asks before its file dialog, so that handler is queued only for Yes; the configure
// steps ask after their dialog, so theirs is queued for both answers.
const DroppingStep kSteps[] = {
    {"Exit", [](AreaChangesTest& test, bool) { test.Trigger(CommandId::AppExit); },
     [](AreaChangesTest& test) { return !test.frame->isVisible(); }},
    {"FileNew", [](AreaChangesTest& test, bool) { test.Key("Ctrl+N"); },
     [](AreaChangesTest& test) {
         return !test.document->GetAreas().Entries().front().second->GetContext()->IsModified();
     }},
    {"ProjectOpen",
     [](AreaChangesTest& test, bool yes) {
         // No stops before the file dialog.
         if (yes) test.modals.Then(ChooseFile(ProjectFile(test.files)));
         test.Trigger(CommandId::ProjectOpen);
     },
     [](AreaChangesTest& test) { return test.document->IsProjectOpen(); }},
    {"DeviceCombo",
     [](AreaChangesTest& test, bool) { QTest::keyClick(&test.frame->Bars().DeviceCombo(), Qt::Key_Down); },
     [](AreaChangesTest& test) {
         // Document and combo box must agree, so a selection that moved without the document does
         // not count.
         return test.document->GetDevice() != "QOR32-410"
             && test.frame->Bars().DeviceCombo().currentText().toStdString() == test.document->GetDevice();
     }},
    {"ConfigureAnotherDevice",
     [](AreaChangesTest& test, bool) {
         test.modals.Then(Configure("QOR32-411"));
         test.Trigger(CommandId::Configure);
     },
     [](AreaChangesTest& test) { return test.document->GetDevice() == "QOR32-411"; }},
    {"ConfigureDemo",
     [](AreaChangesTest& test, bool) {
         test.modals.Then(Configure("QOR32-410", "Demo"));
         test.Trigger(CommandId::Configure);
     },
     [](AreaChangesTest& test) { return test.document->IsDemo(); }},
};

TEST_P(AreaChangesTest, AStepThatDropsTypedBytesAsksAndNoKeepsThem) {
    const auto& [step, yes] = GetParam();
    Start();
    // Two hexadecimal digits make one byte, 0x12, at the start of the flash area.
    Type("12");
    ASSERT_EQ(Area().GetByte(kFlash), 0x12);
    ASSERT_TRUE(Area().IsModified());
    // Turns null when the widget is deleted, which later reveals tabs that were rebuilt despite a
    // No.
    const QPointer<QWidget> tab = frame->Tabs().currentWidget();

    modals.answer = yes ? QMessageBox::Yes : QMessageBox::No;
    step.take(*this, yes);
    // A handler left over would mean that an expected dialog never opened.
    ASSERT_FALSE(modals.Pending());
    EXPECT_THAT(modals.TakeBoxes(), ElementsAre(kQuestion)) << "asked once";
    if (yes) {
        EXPECT_TRUE(step.taken(*this));
        // After a Yes the area and its tab may be replaced, so the checks below apply to No alone.
        return;
    }
    EXPECT_FALSE(step.taken(*this));
    ASSERT_FALSE(tab.isNull()) << "the tabs are the same";
    EXPECT_EQ(Area().GetByte(kFlash), 0x12);
    EXPECT_TRUE(Area().IsModified());
    // The combo box had already moved for the key press and must be set back.
    EXPECT_EQ(frame->Bars().DeviceCombo().currentText(), "QOR32-410");
}

// Six steps with two answers give twelve tests, named like Exit_No and Exit_Yes.
INSTANTIATE_TEST_SUITE_P(Steps, AreaChangesTest, testing::Combine(testing::ValuesIn(kSteps), testing::Bool()),
                         [](const auto& named) {
                             return std::string(std::get<0>(named.param).name)
                                 + (std::get<1>(named.param) ? "_Yes" : "_No");
                         });

using AreaChangesInAProjectTest = ProgramTest;

TEST_F(AreaChangesInAProjectTest, TheProjectsQuestionsComeAfterTheAreasAndADeviceChangeAsksOnce) {
    Start();
    modals.Then(ChooseFile(ProjectFile(files)));
    Trigger(CommandId::ProjectOpen);
    ASSERT_TRUE(document->IsProjectOpen());
    // Discards whatever opening the project asked, so the later comparisons see only their own
    // boxes.
    modals.TakeBoxes();
    FocusTab("FLASH");
    Type("12");
    ASSERT_FALSE(document->IsModified()) << "typed bytes are no change of the project";

    // The device change has its own question, which covers the typed bytes too.
    modals.answer = QMessageBox::No;
    QTest::keyClick(&frame->Bars().DeviceCombo(), Qt::Key_Down);
    EXPECT_THAT(modals.TakeBoxes(),
                ElementsAre("Warning, some project settings may be lost,  do you want to continue ?"));
    EXPECT_EQ(document->GetDevice(), "QOR32-410");
    EXPECT_EQ(Area().GetByte(kFlash), 0x12);

    // The answer is still No, so the window must refuse to close.
    EXPECT_FALSE(frame->close());
    EXPECT_THAT(modals.TakeBoxes(), ElementsAre(kQuestion)) << "an unmodified project is not offered for saving";
    EXPECT_EQ(Area().GetByte(kFlash), 0x12);

    frame->Tabs().currentWidget()->setFocus();
    // Changes the project itself, which adds the save question to the one about the typed bytes.
    ToggleSector(3);
    ASSERT_TRUE(document->IsModified());
    modals.answer = QMessageBox::Yes;
    EXPECT_TRUE(frame->close());
    EXPECT_THAT(modals.TakeBoxes(), ElementsAre(kQuestion, "Save changes to board.kmj?"));
}

}  // namespace
}  // namespace kelmora::test
