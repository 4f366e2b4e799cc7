/*
 * Drives the main window through opening, saving, closing and editing projects, with real files on
 * disk and scripted answers to the modal dialogs. The fixture writes a firmware file first and
 * then a project that names it, so opening the project also loads the area. Answers are queued
 * before the command that opens the dialog, because the command does not return until the dialog
 * is closed. Results are read back from the window title, the area's bytes, the sector selection,
 * the recorded message boxes and, after programming, the chip's flash.
 */
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMimeData>

#include "gui/dialogs/project_sheet.h"
#include "gui/frame/start_up.h"
#include "platform/files.h"
#include "tests/gui/program/program_fixture.h"

namespace kelmora::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Ends with a line break, so further settings can be appended to the same section.
constexpr char kConfiguration[] = "PROTOCOL=SWD\r\nDEVICE=QOR32-410\r\nHardware=Dravik (simulated)\r\nPort=USB\r\n";

class ProjectTest : public ProgramTest {
protected:
    // The tests call RandomBytes(0x800) again to get the expected bytes, so it must give the same
    // bytes for the same size.
    ProjectTest() { firmware = HexFile("board.hex", kFlash, RandomBytes(0x800)); }

    /// A project as someone writes it by hand: CRLF, keys in another case, a section we do not know.
    std::string Project(const std::string& settings = "", const std::string& flash = "") const {
        // The settings text lands before [Notes], still inside [last settings], and the flash text
        // lands at the end, inside [FLASH]. Each must bring its own closing CRLF; without it the
        // settings would run into the "[Notes]" header.
        return files.Write("board.kmj",
                           std::string("[last settings]\r\n") + kConfiguration + settings
                               + "[Notes]\r\nWho=the night shift\r\n[FLASH]\r\ncount=1\r\nFile0=" + firmware + "\r\n"
                               + flash);
    }

    // The ASSERT leaves only this helper, not the test that called it. FLASH is focused last
    // because ActiveSectors reads whichever tab is current.
    void OpenProject(const std::string& path) {
        modals.Then(ChooseFile(path));
        Trigger(CommandId::ProjectOpen);
        ASSERT_FALSE(modals.Pending());
        FocusTab("FLASH");
    }

    // Throws std::bad_cast when the current tab is not a flash view, so the FLASH tab must have
    // the focus.
    [[nodiscard]] std::vector<bool> ActiveSectors() const {
        return dynamic_cast<CSectorFlashVw&>(*frame->CurrentTab()).ActiveSectors();
    }

    std::string firmware;
};

TEST_F(ProjectTest, AHandWrittenProjectIsOpenedSavedAndReopened) {
    Start();
    // "Page 1=0" switches sector 1 off; sector 2 has no entry and therefore starts active.
    const std::string path = Project("", "Page 1=0\r\n");
    OpenProject(path);
    EXPECT_EQ(frame->windowTitle(), "Kelmora - project [board.kmj]");
    EXPECT_EQ(Area().GetByte(kFlash), RandomBytes(0x800)[0]) << "the project's file is loaded";
    EXPECT_FALSE(ActiveSectors()[1]);
    EXPECT_TRUE(ActiveSectors()[2]);

    // Sector 2 was active, so the toggle turns it off and the save must write "Page 2=0".
    ToggleSector(2);
    EXPECT_TRUE(document->IsModified()) << "a changed selection is a change of the project";
    Trigger(CommandId::ProjectSave);
    EXPECT_FALSE(document->IsModified());
    const std::string saved = ReadText(path);
    EXPECT_THAT(saved, HasSubstr("Who=the night shift")) << "an unknown section is kept";
    EXPECT_THAT(saved, HasSubstr("Page 2=0"));

    Trigger(CommandId::ProjectClose);
    EXPECT_EQ(frame->windowTitle(), "Kelmora - no project");
    // No file choice is queued here: the recent entry already knows its path. This way round
    // OpenProject, FLASH has to be focused by hand.
    Trigger(CommandId::RecentProjectFirst);
    FocusTab("FLASH");
    EXPECT_EQ(frame->windowTitle(), "Kelmora - project [board.kmj]");
    EXPECT_FALSE(ActiveSectors()[1]);
    EXPECT_FALSE(ActiveSectors()[2]);
    EXPECT_EQ(Area().GetByte(kFlash + 0x7FF), RandomBytes(0x800)[0x7FF]);
}

TEST_F(ProjectTest, TheProjectSheetAsksBeforeTypedBytesAreLostAndNoKeepsThem) {
    constexpr char kQuestion[] = "Warning, some project settings may be lost,  do you want to continue ?";
    // The search stops at the sheet's direct children, so a button box nested deeper in the sheet
    // cannot be pressed by mistake.
    const auto pressOk = [](CProjectSheet& sheet) {
        Click(*sheet.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly), "OK");
    };
    Start();
    Type("12");
    ASSERT_EQ(Area().GetByte(kFlash), 0x12);
    ASSERT_TRUE(Area().IsModified());

    modals.answer = QMessageBox::No;
    // The answers are used in the order they are queued: first the file name for the new project,
    // then the sheet.
    modals.Then(ChooseFile(PathToText(files / "new.kmj")));
    modals.Then<CProjectSheet>(pressOk);
    Trigger(CommandId::ProjectNew);
    ASSERT_FALSE(modals.Pending());
    EXPECT_THAT(modals.TakeBoxes(), testing::ElementsAre(kQuestion));
    EXPECT_TRUE(document->IsProjectOpen()) << "the sheet's choices are taken all the same";
    FocusTab("FLASH");
    EXPECT_EQ(Area().GetByte(kFlash), 0x12) << "No keeps what was typed";
    EXPECT_TRUE(Area().IsModified());

    modals.answer = QMessageBox::Yes;
    modals.Then<CProjectSheet>(pressOk);
    Trigger(CommandId::ProjectEdit);
    ASSERT_FALSE(modals.Pending());
    EXPECT_THAT(modals.TakeBoxes(), testing::ElementsAre(kQuestion));
    FocusTab("FLASH");
    EXPECT_EQ(Area().GetByte(kFlash), 0xFF) << "Yes loads the area from its files, which are none";

    // The area was reloaded just before and holds no typed bytes, so this third confirmation must
    // record no box.
    modals.Then<CProjectSheet>(pressOk);
    Trigger(CommandId::ProjectEdit);
    EXPECT_THAT(modals.TakeBoxes(), testing::IsEmpty()) << "nothing to lose, nothing to ask";
}

TEST_F(ProjectTest, AConfigurationChangeKeepsTheSectorSelectionOfTheSameDevice) {
    Start();
    OpenProject(Project());
    ToggleSector(3);
    modals.Then(Configure("QOR32-410"));
    Trigger(CommandId::Configure);
    FocusTab("FLASH");
    // Sector 3 stays off while its neighbour stays on, which tells a kept selection from one that
    // was reset or cleared as a whole.
    EXPECT_FALSE(ActiveSectors()[3]);
    EXPECT_TRUE(ActiveSectors()[4]);
}

TEST_F(ProjectTest, ADamagedProjectSaysWhyAndLosesNothing) {
    Start();
    // This file has no DEVICE line, no Hardware line and no [FLASH] section.
    const std::string damaged = files.Write("damaged.kmj", "[Last Settings]\r\nPROTOCOL=SWD\r\nPort=USB\r\n");
    Type("12");
    modals.answer = QMessageBox::Yes;  // The typed bytes may go.
    OpenProject(damaged);
    const std::vector<std::string> boxes = modals.TakeBoxes();
    // Must be an ASSERT, as front() and back() on an empty vector are undefined. The first box
    // asks about the typed byte, the second names the damaged file.
    ASSERT_EQ(boxes.size(), 2U) << Output();
    EXPECT_THAT(boxes.front(), HasSubstr("FLASH area holds changes"));
    EXPECT_THAT(boxes.back(), HasSubstr("damaged.kmj"));
    EXPECT_EQ(frame->windowTitle(), "Kelmora - no project");
    EXPECT_EQ(ReadText(damaged), "[Last Settings]\r\nPROTOCOL=SWD\r\nPort=USB\r\n");
    EXPECT_EQ(document->GetDevice(), "QOR32-410");
    EXPECT_EQ(frame->TabViews().size(), 2U);
}

TEST_F(ProjectTest, ACommandLineProjectWhoseFilesCannotBeLoadedIsClosed) {
    const std::string path = Project();
    // Removed only after the project text was written, so File0 names a file that no longer
    // exists.
    std::filesystem::remove(files / "board.hex");
    modals.Then(Configure("QOR32-410"));
    // Start() takes no command line, so the frame and the document are made here and handed to
    // StartUp, with two options joined by a semicolon.
    frame = std::make_unique<CMainFrame>();
    document = std::make_unique<CUmbrinDoc>();
    StartUp("-project=" + path + ";-rom", PathToText(ProductDir()), *frame, *document);
    EXPECT_FALSE(document->IsProjectOpen()) << "a partial image must not be programmed";
    EXPECT_FALSE(frame->IsOpenedFromFile());
    EXPECT_EQ(frame->windowTitle(), "Kelmora - ROM MODE no project");
}

TEST_F(ProjectTest, InSecureModeOnlyProgrammingAllTabsChangesTheChip) {
    Start();
    OpenProject(Project("Activate secure mode on next project loading=1\r\n"));
    ASSERT_TRUE(frame->IsSecureMode());
    // Taken before the blocked actions, to be compared with the area after them. The output pane
    // is emptied for the same reason: one logged line would show that a command had run.
    const Bytes image = ImageOf(Area());
    frame->OutputPane().Text().clear();

    Type("00");     // Typing,
    Key("Ctrl+F");  // a key,
    Key("Ctrl+R");
    Key("Ctrl+P");
    Trigger(CommandId::ReadAll);  // a menu item or a button,
    Trigger(CommandId::EraseAll);
    Trigger(CommandId::Configure);
    EXPECT_FALSE(modals.Pending());
    QMimeData dropped;  // a file dropped on the tab,
    // Sixteen zero bytes at the start of the flash: an accepted drop would change the image.
    dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString(HexFile("other.hex", kFlash, Bytes(16, 0))))});
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(&Dump(), &drop);
    EXPECT_EQ(ImageOf(Area()), image);
    EXPECT_EQ(Output(), "");

    QStringList enabledItems;  // and the context menu, whose items are all disabled.
    // The timer is set before the event is sent, because a context menu runs its own event loop
    // and the code below would not continue until it closes. The callback runs inside that loop,
    // notes the enabled items and closes the menu.
    QTimer::singleShot(20, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                // Separators are actions too and count as enabled, so they are left out.
                if (action->isEnabled() && !action->isSeparator()) enabledItems.append(action->text());
            }
            menu->close();
        }
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(20, 20), Dump().mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&Dump(), &request);
    EXPECT_TRUE(enabledItems.isEmpty()) << enabledItems.join(", ").toStdString();

    for (const CommandId id : {CommandId::ReadAll, CommandId::VerifyAll, CommandId::EraseAll, CommandId::Configure,
                               CommandId::AreaFileOpen, CommandId::ProgramCurrent, CommandId::ProjectSave}) {
        EXPECT_FALSE(frame->Bars().Action(id).isEnabled()) << static_cast<int>(id);
    }
    EXPECT_FALSE(frame->Bars().DeviceCombo().isEnabled());
    EXPECT_FALSE(dynamic_cast<CSectorFlashVw&>(*frame->CurrentTab()).SectorBar().isEnabled());
    EXPECT_TRUE(frame->Bars().Action(CommandId::ProjectEdit).isEnabled());
    EXPECT_TRUE(frame->Bars().Action(CommandId::AppExit).isEnabled());

    Trigger(CommandId::ProgramAll);
    EXPECT_THAT(Output(), HasSubstr("< FLASH successfully verified."));
    const Bytes flash = ChipFlash();
    // The comparison covers the first 0x800 bytes, the length of the firmware file.
    EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 0x800), RandomBytes(0x800));
}

TEST_F(ProjectTest, InSecureModeAFileChangedOnDiskIsStillAskedAbout) {
    Start();
    OpenProject(Project("Activate secure mode on next project loading=1\r\n"));
    HexFile("board.hex", kFlash, Bytes(0x800, 0x42));
    // Moves the time stamp five seconds on, so the rewrite is noticed even where file times are
    // coarse or both writes fall in the same instant.
    std::filesystem::last_write_time(files / "board.hex",
                                     std::filesystem::last_write_time(files / "board.hex") + std::chrono::seconds(5));
    // Drops the boxes recorded so far, so the count below belongs to the file check alone.
    modals.TakeBoxes();
    frame->CheckFilesChanged();
    const std::vector<std::string> boxes = modals.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_THAT(boxes[0], HasSubstr("Another application has modified the file"));
    EXPECT_EQ(Area().GetByte(kFlash), 0x42) << "Yes reloads it";
}

}  // namespace
}  // namespace kelmora::test
