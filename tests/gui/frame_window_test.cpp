/*
 * Drives a real frame window with keys, clicks and messages, and checks which commands get
 * through, what the output pane holds and which boxes appear. RecordingFrame puts a note-taking
 * handler behind each command, so a test reads the routing from `ran`. The fixture shows the
 * window and waits until it is active before a test sends keys, and answers message boxes through
 * Modals. main() prepares a scratch home and the offscreen platform before the application object
 * exists.
 */
#include "gui/frame/frame_window.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "gui/frame/command_line.h"
#include "gui/frame/recent_list.h"
#include "platform/user.h"
#include "services/include/gostra60.h"
#include "services/include/lumic60.h"
#include "tests/support/gui/modals.h"
#include "tests/support/scratch.h"

namespace kelmora::gui {
namespace {

using enum CommandId;
using testing::ElementsAre;

/// Takes every command of the table, and notes which ones reach it.
class RecordingFrame : public FrameWindow {
public:
    RecordingFrame() : FrameWindow(QFont()) {
        // Each handler keeps its own copy of the id, since the loop variable is gone by the time
        // it runs.
        for (const Command& command : Commands()) On(command.id, [this, id = command.id] { ran.push_back(id); });
        setCentralWidget(new QWidget);
        // The central widget starts with the focus, so a test can check that the focus comes back
        // to it after an operation.
        centralWidget()->setFocus();
        resize(1100, 700);
    }

    // Changes only the secure mode of the base class's route. `secure` is read at each call, so a
    // test may switch it after construction.
    CommandRoute Route() override {
        CommandRoute route = FrameWindow::Route();
        route.secureMode = secure;
        return route;
    }
    using FrameWindow::UpdateCommands;

    std::vector<CommandId> ran;
    bool secure = false;
};

class FrameWindowTest : public testing::Test {
protected:
    void SetUp() override {
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        // As the default button of every box would.
        boxes.answer = QMessageBox::No;
    }

    // Sent to the window and not to a widget, so shortcuts and the focused pane compete for the
    // key as they do for a user.
    void Key(const char* keys) { QTest::keySequence(frame.windowHandle(), QKeySequence(keys)); }
    COutputEditWnd& Output() { return frame.OutputPane().Text(); }

    RecordingFrame frame;
    test::Modals boxes;
};

TEST(CommandLineTest, OptionsSetTheirModes) {
    // Only a semicolon separates options, so "-ECC_ON -Byte" is one unknown option. 1F and 0x1F
    // both give 31 for the hexadecimal options, while -WriteLoop=12 gives decimal 12. A loop
    // option without a number gives 0 and the -Byte after it still counts, whereas after -project=
    // it does not.
    const std::pair<const char*, std::vector<std::pair<int, int>>> cases[] = {
        {"-ECC_ON;-Byte", {{1, 0}, {6, 0}}},        {"-ECC_ON -Byte", {}},
        {"-Glb=1F;-Half=0x1F", {{4, 31}, {5, 31}}}, {"-WriteLoop=12;-ReadLoop", {{3, 12}, {2, 0}}},
        {"-ReadLoop=-Byte", {{2, 0}, {6, 0}}},      {"-project=-Byte", {}},
    };
    for (const auto& [text, modes] : cases) EXPECT_EQ(CommandLine(text).progModes, modes) << text;

    // Stray separators are skipped, a value may hold spaces, and the later project wins although
    // its option is in capitals. -rom, in contrast, must be in lower case.
    const CommandLine line(";;==-rom;-project=a.kmj;-PWD=word;-PROJECT=My Projects/b.kmj");
    EXPECT_TRUE(line.romMode);
    EXPECT_EQ(line.pathWord, "word");
    EXPECT_EQ(line.project, "My Projects/b.kmj");
    EXPECT_FALSE(CommandLine("-Rom").romMode);
}

TEST_F(FrameWindowTest, SecureModeLetsOnlyProductionThrough) {
    frame.secure = true;
    frame.UpdateCommands();
    for (const Command& command : Commands()) {
        // A command without a shortcut has an empty key text.
        if (*command.key) Key(command.key);
    }
    for (QAction* action : frame.Bars().ToolBar().actions()) {
        QWidget* button = frame.Bars().ToolBar().widgetForAction(action);
        // Actions without an icon, such as separators, are not clicked.
        if (!action->icon().isNull()) QTest::mouseClick(button, Qt::LeftButton);
    }
    for (const Command& command : Commands()) frame.Dispatch(command.id);
    // Keys, clicks and direct dispatches append to the same list, so one command too many on any
    // of the three ways fails here.
    EXPECT_THAT(frame.ran, ElementsAre(ProgramAll, AppExit, ProjectEdit, ProgramAll));
}

TEST_F(FrameWindowTest, FocusedPaneTakesItsKeysFirst) {
    LDisplayMessage("a line");
    Output().setFocus();
    Output().selectAll();
    Key("Ctrl+V");
    Key("Ctrl+X");
    Key("Ctrl+P");
    EXPECT_EQ(QApplication::clipboard()->text(), "a line\n");
    EXPECT_EQ(Output().toPlainText(), "");

    LDisplayMessage("another");
    // Two undos bring back the cut line and still leave the line appended after it: an undo does
    // not take away the program's output.
    frame.OutputPane().Execute(EditUndo);
    frame.OutputPane().Execute(EditUndo);
    EXPECT_EQ(Output().toPlainText(), "a line\nanother\n");

    frame.DeviceStatusPane().Text().setFocus();
    Key("Ctrl+C");
    Key("Ctrl+V");
    // Ctrl+V was taken by the output pane but runs VerifyCurrent from the status pane, which keeps
    // only Ctrl+C. Ctrl+P belongs to neither pane.
    EXPECT_THAT(frame.ran, ElementsAre(ProgramCurrent, VerifyCurrent));
}

TEST_F(FrameWindowTest, APaneMenuItemSaysWhatItDoesInTheStatusBar) {
    auto* menu = frame.DeviceStatusPane().findChild<QMenu*>();
    ASSERT_TRUE(menu);
    const QList<QAction*> items = menu->actions();
    const auto refresh =
        std::find_if(items.begin(), items.end(), [](QAction* item) { return item->text() == "Refresh"; });
    ASSERT_NE(refresh, items.end());
    // Makes the item active, as pointing at it does, without triggering it.
    menu->setActiveAction(*refresh);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Refresh the Device Status Window");
}

TEST_F(FrameWindowTest, OutputDropsWholeLinesAndKeepsTheTailOfALongText) {
    // Each line is 1 + 997 + 2 = 1000 characters. Of 70 lines the last 65 stay whole, as the
    // oldest are dropped line by line.
    const QString line = '<' + QString(997, '-') + ">\n";
    for (int count = 0; count < 70; ++count) Output().AppendText(line);
    EXPECT_EQ(Output().toPlainText(), line.repeated(65));

    Output().AppendText(QString(70'000, 'x') + "end");
    // A single text of 70,003 characters has no line end to cut at, so its last kLimit - 1
    // characters stay: kLimit - 4 times x, and "end".
    EXPECT_EQ(Output().toPlainText(), QString(COutputEditWnd::kLimit - 4, 'x') + "end");
}

// The warning and the second error join the run that "one" began and open no box. The plain
// message ends the run, so "five" gets a box again.
TEST_F(FrameWindowTest, OneBoxServesARunOfErrors) {
    LDisplayError("one");
    LDisplayWarning("two");
    LDisplayError("three");
    LDisplayMessage("four");
    LDisplayError("five");
    EXPECT_THAT(boxes.TakeBoxes(), ElementsAre("one", "five"));
    EXPECT_EQ(Output().toPlainText(), "Error : one\ntwo\nError : three\nfour\nError : five\n");
}

TEST_F(FrameWindowTest, AnOperationLeavesOnlyEscapeAndQuestions) {
    Key("Esc");
    frame.BeginOperation(false);
    // Operations nest: after two begins and one end, the operation still runs.
    frame.BeginOperation(true);
    frame.EndOperation();
    // The Escape pressed before the operation began must not abort it.
    EXPECT_FALSE(platform::EscapePressed());
    Key("Ctrl+P");
    Key("Esc");
    EXPECT_TRUE(platform::EscapePressed());
    EXPECT_FALSE(frame.close());
    // False because the fixture answers boxes with No; the question still appears during an
    // operation.
    EXPECT_FALSE(platform::Confirm("Lock it?"));
    EXPECT_THAT(boxes.TakeBoxes(), ElementsAre("Lock it?"));
    LDisplayProgress(40);
    EXPECT_EQ(frame.findChild<QProgressBar*>()->value(), 40);
    frame.EndOperation();

    EXPECT_TRUE(frame.ran.empty());
    EXPECT_EQ(frame.focusWidget(), frame.centralWidget());
    EXPECT_TRUE(frame.close());
}

TEST_F(FrameWindowTest, EveryButtonHasAnIconOfItsOwn) {
    QList<QImage> seen;
    for (const QAction* action : frame.Bars().ToolBar().actions()) {
        const QImage image = action->icon().pixmap(24).toImage();
        // A picture seen before is not added, so two buttons with the same icon would leave the
        // count under 18.
        if (!image.isNull() && !seen.contains(image)) seen.append(image);
    }
    EXPECT_EQ(seen.size(), 18);
}

TEST_F(FrameWindowTest, RecentListKeepsTheNewestFourAcrossRuns) {
    // Each path is added through a list object of its own, so the order survives only by being
    // stored. After /d the list is d, c, b, a; the second /b moves to the front, and /e&f then
    // pushes out /a.
    for (const char* path : {"/a", "/b", "/c", "/d", "/b", "/e&f"}) RecentList("MRU List", "File").Add(path);
    const RecentList list("MRU List", "File");
    EXPECT_EQ(list.Paths(), QStringList({"/e&f", "/b", "/d", "/c"}));
    frame.Bars().ShowRecent(RecentFileFirst, &list);
    // The ampersand of the path is doubled, or Qt would take it for a mnemonic.
    EXPECT_EQ(frame.Bars().Action(RecentFileFirst).text(), "&1 /e&&f");
}

}  // namespace
}  // namespace kelmora::gui

int main(int argc, char** argv) {
    const kelmora::test::ScratchHome home;
    // Must come before the QApplication, which picks its platform plug-in when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    const QApplication application(argc, argv);
    QApplication::setOrganizationName("Yarovent");
    const int result = RUN_ALL_TESTS();
    // What a test left to deleteLater() goes now, as it would in the next turn of an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
