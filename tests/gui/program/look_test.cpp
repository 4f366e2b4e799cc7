// What the windows look like where a desktop sets another palette or a large font.
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>

#include "gui/dialogs/project_sheet.h"
#include "gui/dialogs/properties_dialog.h"
#include "tests/gui/dark_palette.h"
#include "tests/gui/program/program_fixture.h"

namespace kelmora::test {
namespace {

// The largest difference in one of the three channels, not their sum: (10, 20, 30) and (15, 60,
// 30) are 40 apart.
int Distance(const QColor& one, const QColor& other) {
    return std::max({std::abs(one.red() - other.red()), std::abs(one.green() - other.green()),
                     std::abs(one.blue() - other.blue())});
}

/// How far, at most, the pixels where the row's check box stands lie from the list's background.
int CheckBoxContrast(QListWidget& list, int row) {
    // A selected row is painted in the highlight colour, which would count as contrast even if the
    // box itself could not be seen.
    list.clearSelection();
    const QImage image = list.viewport()->grab().toImage();
    const QRect item = list.visualItemRect(list.item(row));
    // The strip is the width of the style's check box plus 4 pixels for the margin before it; it
    // has to end before the item's text, which would also stand out from the background.
    const int side = list.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &list) + 4;
    const QColor back = list.palette().color(QPalette::Base);
    int most = 0;
    for (int x = item.left(); x < std::min(item.left() + side, image.width()); ++x) {
        for (int y = item.top(); y <= item.bottom(); ++y) most = std::max(most, Distance(image.pixelColor(x, y), back));
    }
    return most;
}

// Gives -1 for an empty list and for one with every box ticked; a caller that cannot rule this out
// has to check before using the row.
int FirstUnticked(const QListWidget& list) {
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->checkState() == Qt::Unchecked) return row;
    }
    return -1;
}

/// The colour of the selected row of a list, right of its text.
QColor SelectionColour(QListWidget& list) {
    // Needs a current item that is scrolled into view. The pixel lies 3 left of the row's right
    // edge, at half its height, where a short text does not reach.
    const QRect row = list.visualItemRect(list.currentItem());
    return list.viewport()->grab().toImage().pixelColor(row.right() - 3, row.center().y());
}

// Puts palette, font and the stored dump font back after a test, since they belong to the
// application or the profile and would change the look of later tests.
class LookTest : public ProgramTest {
protected:
    ~LookTest() override {
        QApplication::setPalette(palette);
        QApplication::setFont(font);
        QSettings("Yarovent", "Kelmora").remove("Dump Properties");
    }

    /// The desktop's colours and font, before the program starts.
    void Desktop(const QPalette& colours, int points = 0) {
        QApplication::setPalette(colours);
        // With 0 points both the font and the stored height stay as they are. 16 points store a
        // height of -16 * 4 / 3 = -21, as integer division drops the fraction.
        if (points == 0) return;
        QFont large = font;
        large.setPointSize(points);
        QApplication::setFont(large);
        // The dump's fixed-pitch font at the same size, as the desktop would give it.
        QSettings("Yarovent", "Kelmora").setValue("Dump Properties/FontHeight", -points * 4 / 3);
    }

    /// The dialog of the configuration, as the Configure command opens it, for a device with protections.
    std::unique_ptr<CHardConfDlg> Configuration() {
        // The protections are filled with the device's defaults before the preset, so the list
        // shows at least one unticked box if the device has a protection that is off by default.
        auto dialog = std::make_unique<CHardConfDlg>(false, false);
        Protections protections;
        DefaultProtections("QOR32-411", protections);
        dialog->Preset({"Dravik (simulated)", "USB", "SWD", "QOR32-411", "", false, protections});
        // What the start has queued runs first, or it would bring the main window back to the front.
        QTest::qWait(50);
        Activate(*dialog);
        return dialog;
    }

    // Read while the fixture is constructed, before a test can call Desktop(), so these are the
    // values to return to.
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
};

// Measures four windows and judges them together at the end. The steps given to modals run while
// Trigger() is showing the dialog, so they may capture local variables by reference.
TEST_F(LookTest, UntickedBoxesShowOnADarkPalette) {
    Desktop(DarkPalette());
    Start();
    std::map<std::string, int> contrast;

    modals.Then<CPropertiesDlg>([&](CPropertiesDlg& preferences) {
        auto& list = *preferences.findChild<QListWidget*>();
        contrast["Preferences"] = CheckBoxContrast(list, FirstUnticked(list));
        Click(preferences, "Cancel");
    });
    Trigger(CommandId::EditPreferences);

    // A new project asks for its file first and then shows the sheet, so the two steps are queued
    // in that order.
    modals.Then(ChooseFile(PathToText(files / "look.kmj")));
    modals.Then<CProjectSheet>([&](CProjectSheet& sheet) {
        // The page has to be the current one before its list is grabbed.
        ClickTab(*sheet.findChild<QTabWidget*>()->tabBar(), "Properties");
        auto& list = *sheet.findChild<CPropertiesDlg*>()->findChild<QListWidget*>();
        contrast["the project sheet's Properties"] = CheckBoxContrast(list, FirstUnticked(list));
        // The Properties page inside the sheet is a dialog of its own, so the search is limited to
        // direct children to find the sheet's own button box.
        Click(*sheet.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly), "Cancel");
    });
    Trigger(CommandId::ProjectNew);

    const auto configuration = Configuration();
    QListWidget& protections = *configuration->findChildren<QListWidget*>().at(4);
    ASSERT_GE(FirstUnticked(protections), 0) << "the device has a protection that is off by default";
    contrast["the configuration's Protections"] = CheckBoxContrast(protections, FirstUnticked(protections));

    // Unticks sector 1, the row measured below.
    ToggleSector(1);
    auto& sectors = *dynamic_cast<CSectorFlashVw&>(*frame->CurrentTab()).SectorBar().findChild<QListWidget*>();
    contrast["the Sectors window"] = CheckBoxContrast(sectors, 1);

    // A step that did not run would leave its window out of the map, and the loop below would pass
    // without having looked at it.
    ASSERT_EQ(contrast.size(), 4U);
    for (const auto& [list, most] : contrast) EXPECT_GE(most, 60) << list;
}

// The program is started once and the palette is changed while it runs; the dialog is made anew
// for each palette.
TEST_F(LookTest, TheConfigurationShowsWhichListHasTheKeyboard) {
    Start();
    for (const QPalette& colours : {QPalette(), DarkPalette()}) {
        Desktop(colours);
        const auto dialog = Configuration();
        const QList<QListWidget*> lists = dialog->findChildren<QListWidget*>();
        QListWidget& hardware = *lists.at(0);
        QListWidget& mode = *lists.at(1);
        // The click on the row that is already current moves the keyboard focus and leaves the
        // selection as it was.
        ClickAt(*hardware.viewport(), hardware.visualItemRect(hardware.currentItem()).center());
        ASSERT_TRUE(hardware.hasFocus());
        const QColor focused = SelectionColour(hardware);
        const QColor other = SelectionColour(mode);
        EXPECT_GE(Distance(focused, other), 40) << "the two selections look alike";

        // Tab moves the focus from the first list to the second, and the two colours must change
        // places exactly. This also catches a highlight that depends on the list instead of on the
        // focus.
        Press(*dialog, Qt::Key_Tab);
        ASSERT_TRUE(mode.hasFocus());
        EXPECT_EQ(SelectionColour(mode), focused) << "the list with the keyboard looks as the first did";
        EXPECT_EQ(SelectionColour(hardware), other);
    }
}

// The font has to be set before Start(), so that the main window takes its first size from it.
TEST_F(LookTest, WithALargeFontTheWindowShowsAWholeDumpLineAndLabelsStayApart) {
    Desktop(QPalette(), 16);
    Start();
    QCoreApplication::processEvents();
    const QRect screen = frame->screen()->availableGeometry();
    // On a narrower screen the window could be cut by the screen's width, and the scroll bar check
    // would say nothing about the window's own size.
    ASSERT_GE(screen.width(), 1900);
    EXPECT_EQ(Dump().Editor().horizontalScrollBar()->maximum(), 0) << "the dump shows all its columns";
    EXPECT_LE(frame->frameGeometry().right(), screen.right());

    const auto dialog = Configuration();
    // When no label has the text, the failure is recorded and another label is returned, so the
    // lines below do not dereference a null pointer.
    const auto label = [&](const QString& text) {
        for (auto* each : dialog->findChildren<QLabel*>()) {
            if (each->text() == text) return each;
        }
        ADD_FAILURE() << "no label " << text.toStdString();
        return dialog->findChild<QLabel*>();
    };
    const QLabel* mode = label("Programming &mode:");
    const QLabel* port = label("P&ort :");
    // The label's text holds an ampersand that marks the shortcut and is not drawn, so the width
    // is measured on the text without it.
    const int modeEnds = mode->x() + mode->fontMetrics().horizontalAdvance("Programming mode:");
    EXPECT_GE(port->x() - modeEnds, mode->fontMetrics().horizontalAdvance("M")) << "the two labels touch";
}

}  // namespace
}  // namespace kelmora::test
