/*
 * Works a value list through real key and mouse events in a window that also holds a line edit,
 * which gives the focus somewhere to go. The list signals each committed value, which the fixture
 * records as row number plus text, and signals when navigation runs off an end, which moves the
 * focus to the line edit. Rows 0 and 2 hold values; rows 1 and 3 are separators.
 */
#include "gui/views/value_list.h"

#include <gmock/gmock.h>

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "tests/support/gui/widget_driver.h"

namespace kelmora::test {
namespace {

using namespace gui;
using testing::ElementsAre;
using testing::IsEmpty;

class ValueListTest : public testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(next);
        layout->addWidget(list);
        // Disabled is given twice on purpose: the key test expects Down to stay on Enabled rather
        // than reach the second one.
        list->SetValue(list->AddRow("WDG", {"Disabled", "Enabled", "Disabled"}), "Disabled");
        list->AddSeparator();
        list->SetValue(list->AddRow("LEVEL", {"Low", "High", "Extreme"}), "Low");
        list->AddSeparator();
        // Connected only after the initial values are set, so that chosen holds nothing but what a
        // test commits.
        QObject::connect(list, &CValueListCtrl::ValueChosen, &window, [this](int row, const QString& value) {
            chosen.push_back(std::to_string(row) + value.toStdString());
        });
        QObject::connect(list, &CValueListCtrl::NavigationLeft, next, qOverload<>(&QWidget::setFocus));
        Activate(window);
        Click(0);
    }

    void Click(int row) {
        const QRect bounds = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bounds.topLeft() + QPoint(5, 5));
    }
    // Null when the focus is on anything but a combo box, for instance after the list was left.
    QComboBox* Chooser() const { return qobject_cast<QComboBox*>(window.focusWidget()); }
    std::string Shown() const { return Chooser() ? Chooser()->currentText().toStdString() : "(no chooser)"; }

    // Outlives the window, whose list has a connection that appends here.
    std::vector<std::string> chosen;
    QWidget window;
    // The layout hands both widgets to the window, which deletes them.
    QLineEdit* next = new QLineEdit;
    CValueListCtrl* list = new CValueListCtrl;
};

TEST_F(ValueListTest, KeysShowAValueThatEnterCommitsAndEscapeDrops) {
    Type(window, "ee");
    EXPECT_EQ(Shown(), "Enabled");
    Press(window, Qt::Key_Down);
    EXPECT_EQ(Shown(), "Enabled");
    Press(window, Qt::Key_Escape);
    Press(window, Qt::Key_Return);
    EXPECT_EQ(Shown(), "Disabled");
    EXPECT_THAT(chosen, IsEmpty());

    Press(window, Qt::Key_Down);
    Press(window, Qt::Key_Return);
    EXPECT_THAT(chosen, ElementsAre("0Enabled"));
    EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "Enabled");
}

TEST_F(ValueListTest, TabCommitsSkipsSeparatorsAndLeavesAtEitherEnd) {
    Press(window, Qt::Key_Down);
    // Tab commits Enabled and passes separator 1 to reach row 2.
    Press(window, Qt::Key_Tab);
    EXPECT_EQ(Shown(), "Low");
    Press(window, Qt::Key_Down);
    Press(window, Qt::Key_Tab);
    EXPECT_THAT(chosen, ElementsAre("0Enabled", "2High"));
    EXPECT_EQ(window.focusWidget(), next);
    // Leaving past the end makes row 0 current again, where the next Tab enters; leaving backwards
    // makes row 2 current.
    EXPECT_EQ(list->currentIndex().row(), 0);

    Press(window, Qt::Key_Tab);
    EXPECT_EQ(Shown(), "Enabled");
    Press(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), next);
    EXPECT_EQ(list->currentIndex().row(), 2);
}

TEST_F(ValueListTest, LeavingTheChooserCommits) {
    Press(window, Qt::Key_Down);
    Click(2);
    Click(1);
    EXPECT_EQ(list->currentIndex().row(), 2);
    // No value starts with x, and the ignored letter must not spoil the search for e.
    Type(window, "x");
    Type(window, "e");
    next->setFocus();
    EXPECT_THAT(chosen, ElementsAre("0Enabled", "2Extreme"));
}

TEST_F(ValueListTest, TheDropDownIsSortedAndCommitsAChoice) {
    Click(2);
    QComboBox* chooser = Chooser();
    ASSERT_TRUE(chooser);
    QTest::mouseClick(chooser, Qt::LeftButton);
    ASSERT_TRUE(chooser->view()->isVisible());
    // Keys step through the values as added, Low to High, but the drop-down sorts them, so Home
    // lands on Extreme.
    QTest::keyClick(chooser->view(), Qt::Key_Home);
    QTest::keyClick(chooser->view(), Qt::Key_Return);
    EXPECT_THAT(chosen, ElementsAre("2Extreme"));
}

}  // namespace
}  // namespace kelmora::test
