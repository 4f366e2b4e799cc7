/*
 * Opens the About box and compares its labels and the lines of its list with what the files in the
 * working folder and the loaded modules say. The working folder is set before each dialog is
 * built, since the dialog takes its facts from there. One test drives the category box by
 * keyboard, the other asks the dialog for the module lines directly.
 */
#include "gui/dialogs/about_dialog.h"

#include <gmock/gmock.h>

#include <QComboBox>
#include <QLabel>
#include <QThread>
#include <QTreeWidget>

#include "platform/library.h"
#include "services/include/gostra60.h"
#include "tests/support/gui/widget_driver.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using gui::CAboutDlg;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

QStringList Labels(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts.append(label->text());
    return texts;
}

// Reads the full line kept in the item's user data, tabs included, rather than the text of the
// columns.
QStringList Shown(const QWidget& dialog) {
    QStringList lines;
    const auto* list = dialog.findChild<QTreeWidget*>();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        lines.append(list->topLevelItem(row)->data(0, Qt::UserRole).toString());
    }
    return lines;
}

TEST(AboutBox, ShowsWhatTheFilesSayAndOpensWithoutThem) {
    const ScratchFolder folder;
    // The label joins the part of Tool between the underscores with the version: _PRG_more and 1.4
    // give PRG-1.4. The other two expected labels stand in for facts this folder does not supply.
    folder.Write("TOOLS.CNF", "FILE_DESCRIPTION {\nTool = _PRG_more\nVersion = 1.4\n}\n");
    CSetWorkingDir(platform::PathToText(folder.Folder()).c_str());
    CAboutDlg about("", "", nullptr);
    EXPECT_THAT(Labels(about), IsSupersetOf({"PRG-1.4", "ID not found", "Not implemented"}));

    Activate(about);
    // The category box must have the focus from the start, or the End key below would not reach it
    // and move to the last category.
    EXPECT_EQ(about.focusWidget(), about.findChild<QComboBox*>());
    const QStringList system = Shown(about);
    EXPECT_THAT(system, Contains(QString("Number of processor\t%1").arg(QThread::idealThreadCount())));
    EXPECT_THAT(system, Contains("Underlayer System\t\t" + QSysInfo::prettyProductName()));
    Press(about, Qt::Key_End);
    EXPECT_TRUE(Shown(about).value(0).startsWith("Copyright © 2017"));
}

TEST(AboutBox, ListsEachModuleWithTheVersionItCarriesAndThePlugInOnlyForHardware) {
    const QString folder = QString::fromStdString(platform::PathToText(ProductDir().lexically_normal()));
    CSetWorkingDir(folder.toLocal8Bit().constData());
    // A line is the file name, the version and the folder in brackets, parted by padding and tabs.
    // The folder is escaped because a path may hold dots or other characters with a meaning in a
    // pattern.
    const QRegularExpression line("^([A-Za-z0-9]+\\.(?:so|dll|DLL)) +\t" KELMORA_VERSION " +\t\\("
                                  + QRegularExpression::escape(folder) + "\\)$");
    const auto modules = [&](const std::string& hardware) {
        const CAboutDlg about(hardware, "SWD", nullptr, ProductDir());
        std::vector<std::string> names;
        for (const QString& text : about.Lines(CAboutDlg::Category::Modules)) {
            const auto match = line.match(text);
            // A line that does not fit is kept with a prefix, so it fails the comparison and shows
            // its text instead of vanishing.
            names.push_back((match.hasMatch() ? match.captured(1) : "unexpected: " + text).toStdString());
        }
        return names;
    };
    // The engine's libraries carry their fixed labels on every system; the plug-in shows its own file name.
    const std::vector<std::string> engine{"gostra60.DLL", "TESSIK60.DLL", "PELTO60.DLL", "LUMIC60.DLL"};
    EXPECT_EQ(modules(""), engine);
    std::vector<std::string> withPlugIn = engine;
    // The comparison is by order too: the plug-in comes after the engine's libraries.
    withPlugIn.push_back(platform::LibraryFileName("BrenkJtagSwd.dll"));
    EXPECT_EQ(modules("Dravik (simulated)"), withPlugIn);
}

}  // namespace
}  // namespace kelmora::test
