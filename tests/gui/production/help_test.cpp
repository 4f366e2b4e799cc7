/*
 * Opens the help window through the two calls that show it, then checks the chapter shown, the
 * links between chapters and the messages for a missing guide. The calls get the guide's path, so
 * the tests can pass the shipped guide, a path with no file or a guide that lacks a chapter.
 */
#include "gui/dialogs/help_window.h"

#include <gmock/gmock.h>

#include <QListWidget>
#include <QTextBrowser>

#include "tests/support/gui/widget_driver.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using gui::CHelpWindow;
using testing::ElementsAre;
using testing::IsEmpty;

// Searches the top-level windows for the help window. Hidden ones are skipped, so a window closed
// earlier is not taken for the current one; null means none is shown.
CHelpWindow* HelpWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<CHelpWindow*>(window); help && help->isVisible()) return help;
    }
    return nullptr;
}

class Help : public testing::Test {
protected:
    const QString shipped = QString::fromStdString(platform::PathToText(ProductDir() / "user-guide.md"));
    QWidget frame;
    // Collects the message boxes, so a test can tell which ones came up, or that none did.
    Modals boxes;
};

TEST_F(Help, IndexShowsTheShippedGuideAndItsLinksLeadToTheChapters) {
    gui::ShowHelpIndex(&frame, shipped);
    CHelpWindow* help = HelpWindow();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->CurrentChapter(), "Contents");
    auto* page = help->findChild<QTextBrowser*>();
    EXPECT_TRUE(page->toPlainText().startsWith("Kelmora user guide"));

    // Every chapter the contents name is there.
    const QString contents = page->toHtml();
    for (const QString chapter : {"Serial numbers", "The production line", "Option bytes"}) {
        // A link is # and the chapter title with each blank as %20: Serial numbers becomes
        // #Serial%20numbers.
        EXPECT_TRUE(contents.contains("#" + QString(chapter).replace(' ', "%20"))) << chapter.toStdString();
        EXPECT_TRUE(help->ShowChapter(chapter)) << chapter.toStdString();
    }
    // Sends the signal a click on the link would send; the window has to turn %20 back into a
    // blank to find the chapter.
    emit page->anchorClicked(QUrl("#Serial%20numbers"));
    EXPECT_EQ(help->CurrentChapter(), "Serial numbers");
    EXPECT_THAT(boxes.TakeBoxes(), IsEmpty());
}

TEST_F(Help, UsingHelpShowsTheChapterOnFindingOnesWay) {
    gui::ShowUsingHelp(&frame, shipped);
    ASSERT_TRUE(HelpWindow());
    EXPECT_EQ(HelpWindow()->CurrentChapter(), CHelpWindow::kFindingYourWay);
    EXPECT_TRUE(HelpWindow()->findChild<QTextBrowser*>()->toPlainText().contains("Output Window"));
}

TEST_F(Help, AMissingGuideOrChapterIsSaid) {
    const ScratchFolder folder;
    const QString missing = QString::fromStdString(platform::PathToText(folder / "user-guide.md"));
    gui::ShowHelpIndex(&frame, missing);
    gui::ShowUsingHelp(&frame, missing);
    // This guide exists but has no chapter on finding one's way, which must give the same message
    // as having no guide.
    const QString partial = QString::fromStdString(folder.Write("partial.md", "# Guide\n\n## Programming\n"));
    gui::ShowUsingHelp(&frame, partial);
    // One box for each of the three calls, in their order. Only the index names the path.
    EXPECT_THAT(boxes.TakeBoxes(),
                ElementsAre("Help file not found:" + missing.toStdString(), "Help file on 'Using Help' not found!",
                            "Help file on 'Using Help' not found!"));
}

}  // namespace
}  // namespace kelmora::test
