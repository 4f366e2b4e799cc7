/*
 * Tests number parsing and the range, fill, jump and search dialogs through real key presses and
 * clicks, without a main window. Confirm presses Enter and returns the messages that came up; an
 * empty list means the dialog had no objection. Input that was refused stays in the open dialog,
 * so a test goes on correcting the same fields until they are accepted. Address checks come from
 * small callbacks, and the search runs on a short string that also keeps the caret.
 */
#include <gmock/gmock.h>

#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "gui/dialogs/fill_dialog.h"
#include "gui/dialogs/jump_dialog.h"
#include "gui/dialogs/number_input.h"
#include "gui/dialogs/range_dialog.h"
#include "gui/dialogs/search_dialog.h"
#include "tests/support/gui/widget_driver.h"

namespace kelmora::test {
namespace {

using namespace gui;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Two ranges that touch at 0x8100. The check looks only at the order and the upper end 0x81FF, so
// a range across the seam is valid, while one ending at 0x8200 is not.
const ValidAddresses kArea{{{0x0000, 0x80FF}, {0x8100, 0x81FF}},
                           [](uint32_t first, uint32_t last) { return first <= last && last <= 0x81FF; }};

// The field is found by its object name and focused first, because the keys are sent to the
// dialog. Ctrl+A and Delete remove the old text, which would otherwise mix with the new one.
void Retype(QWidget& dialog, const char* field, const QString& text) {
    dialog.findChild<QLineEdit*>(field)->setFocus();
    Press(dialog, Qt::Key_A, Qt::ControlModifier);
    Press(dialog, Qt::Key_Delete);
    Type(dialog, text);
}

/// Presses Enter and gives what the user was told.
std::vector<std::string> Confirm(QWidget& dialog, QMessageBox::StandardButton answer = QMessageBox::Yes) {
    // Lives for one key press only, so each call returns just its own messages.
    Modals boxes;
    boxes.answer = answer;
    Press(dialog, Qt::Key_Return);
    return boxes.TakeBoxes();
}

TEST(NumberInput, AcceptsOnlyNumbersThatFit) {
    const struct {
        const char* text;
        int bytes;
        int base;
        std::optional<uint32_t> value;
        const char* message;
    } cases[] = {{"12 34", 2, 10, 12, ""},
                 {"ffffFFFF", 4, 16, 0xFFFFFFFF, ""},
                 {"1FF", 1, 16, {}, "Please enter one byte."},
                 {"", 2, 16, {}, "Please enter a number of 1 to 2 byte(s) long."},
                 {"4294967296", 4, 10, {}, "Please enter a number of 1 to 4 byte(s) long."},
                 {"0x10", 4, 16, {}, "Please enter only hexadecimal caracters."},
                 {"1A", 4, 10, {}, "Please enter only decimal caracters."}};
    for (const auto& c : cases) {
        QString message;
        EXPECT_EQ(CheckNumberInput(c.text, c.bytes, c.base, message), c.value) << c.text;
        EXPECT_EQ(message.toStdString(), c.message);
    }
}

TEST(RangeDialog, ClosesOnlyWithAValidRange) {
    CRangeDialog dialog(kArea, nullptr);
    Activate(dialog);
    EXPECT_THAT(Confirm(dialog), ElementsAre(StartsWith("Please specify a starting address.\n")));
    Retype(dialog, "start", "zz");
    Retype(dialog, "end", "10");
    EXPECT_THAT(Confirm(dialog), ElementsAre(StartsWith("Please specify a starting address.\n")));
    // Both numbers are now readable, but 0x1F lies after 0x10, so the complaint changes from the
    // start address to the range.
    Retype(dialog, "start", "1f");
    EXPECT_THAT(Confirm(dialog), ElementsAre(StartsWith("Please check that the specified addresses\n")));
    EXPECT_TRUE(dialog.isVisible());

    auto* list = dialog.findChild<QListWidget*>();
    EXPECT_EQ(list->item(0)->text().toStdString(), "000000 - 0080FF");
    // Sent to the viewport, where item views take their mouse events. Clicking the second row
    // replaces the refused range by 0x8100-0x81FF.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_THAT(Confirm(dialog), IsEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Range().first, 0x8100U);
    EXPECT_EQ(dialog.Range().last, 0x81FFU);
}

TEST(FillDialog, ChecksThePatternAndFillsTheWholeAreaByDefault) {
    CFillDlg dialog(kArea, nullptr);
    Activate(dialog);
    EXPECT_FALSE(dialog.findChild<QListWidget*>()->isEnabled());
    EXPECT_THAT(Confirm(dialog), ElementsAre("Bad fill value.\n"));
    Type(dialog, "121g");
    EXPECT_THAT(Confirm(dialog), ElementsAre("Bad fill value.\nPlease enter only hexadecimal caracters."));
    // The refused "121g" is still in the field. Typed from its start, "12ab5" takes its place
    // instead of being put in front of it.
    Press(dialog, Qt::Key_Home);
    Type(dialog, "12ab5");
    EXPECT_THAT(Confirm(dialog), IsEmpty());
    // Five digits make three bytes: 12, AB, and the single 5 left over becomes 0x05.
    EXPECT_THAT(dialog.Pattern(), ElementsAre(0x12, 0xAB, 0x05));
    EXPECT_FALSE(dialog.Subrange());
}

TEST(FillDialog, ChecksTheSubrange) {
    CFillDlg dialog(kArea, nullptr);
    Activate(dialog);
    Type(dialog, "12");
    Choose(dialog, "Subrange :");
    Retype(dialog, "start", "8001");
    EXPECT_THAT(Confirm(dialog), ElementsAre("Bad end value.\nPlease enter a number of 1 to 4 byte(s) long."));
    Retype(dialog, "end", "8200");
    EXPECT_THAT(Confirm(dialog), ElementsAre(StartsWith("Please check that the specified addresses\n")));
    Retype(dialog, "end", "8004");
    EXPECT_THAT(Confirm(dialog), IsEmpty());
    // An absent subrange becomes a default one, so the expectations below fail instead of an empty
    // optional being read.
    const auto range = dialog.Subrange().value_or(ValidAddresses::Range());
    EXPECT_EQ(range.first, 0x8001U);
    EXPECT_EQ(range.last, 0x8004U);
}

TEST(JumpDialog, TakesAValidAddressWithOrWithoutItsPrefix) {
    for (const std::string text : {"80a0", "0x80A0", "9000", "junk"}) {
        CJumpDlg dialog(
            0xAB, [](uint32_t address) { return address <= 0x81FF; }, nullptr);
        Activate(dialog);
        EXPECT_EQ(dialog.findChild<QLineEdit*>()->text().toStdString(), "ab");
        // Typed straight over the "ab" shown at the start, without clearing the field first.
        Type(dialog, text.c_str());
        Choose(dialog, "Set cursor in ASCII area");
        const bool accepted = Confirm(dialog).empty();
        // The ending marks the two texts to be accepted, both meaning 0x80A0. 9000 lies above
        // 0x81FF and "junk" is no number.
        EXPECT_EQ(accepted, text.ends_with("a0") || text.ends_with("A0")) << text;
        EXPECT_TRUE(!accepted || (dialog.Address() == 0x80A0 && !dialog.InHexArea())) << text;
    }
}

struct Text : SearchTarget {
    // Sixteen characters: "a b" starts at 2, "JK" at 7 and again at 13, and the last address is
    // 15.
    std::string bytes = "..a b..JK....JK.";
    uint32_t caret = 0;

    uint32_t GetFirstAddress() const override { return 0; }
    uint32_t GetLastAddress() const override { return static_cast<uint32_t>(bytes.size() - 1); }
    uint32_t CaretAddress() const override { return caret; }
    // A match at the start address itself counts, so the caller has to start beyond the match at 7
    // to reach the one at 13.
    std::optional<uint32_t> Search(std::span<const uint8_t> pattern, uint32_t from) const override {
        const size_t at = bytes.find(std::string(pattern.begin(), pattern.end()), from);
        return at == std::string::npos ? std::nullopt : std::optional(static_cast<uint32_t>(at));
    }
    void ShowMatch(uint32_t address) override { caret = address; }
};

TEST(SearchDialog, FindsTheNextMatchAndOffersToStartAgain) {
    const std::string restart = "No match found. Do you want to restart search from beginning ?";
    Text text;
    CSearchDlg dialog([&] { return &text; }, nullptr);
    Activate(dialog);
    EXPECT_THAT(Confirm(dialog), ElementsAre("A searched pattern must be entered"));
    // 4A 4B are the codes of "JK".
    Type(dialog, "4a4b");
    for (const uint32_t match : {7U, 13U}) {
        EXPECT_THAT(Confirm(dialog), IsEmpty());
        EXPECT_EQ(text.caret, match);
    }
    // No match follows 13. Answering No adds the second message; answering Yes in the next call
    // starts again and lands on 7.
    EXPECT_THAT(Confirm(dialog, QMessageBox::No), ElementsAre(restart, "Cannot find specified pattern."));
    EXPECT_THAT(Confirm(dialog), ElementsAre(restart));
    EXPECT_EQ(text.caret, 7U);

    Choose(dialog, "Enter bytes in ASCII");
    Type(dialog, "a b ");
    // The caret stands behind the match at 2, yet no restart question comes: the new pattern is
    // searched from the beginning. The blank inside "a b " counts, the one at its end does not,
    // since a dot follows the "b".
    text.caret = text.GetLastAddress();
    EXPECT_THAT(Confirm(dialog), IsEmpty());
    EXPECT_EQ(text.caret, 2U);

    Choose(dialog, "Enter bytes in hexadecimal :");
    Type(dialog, "4g");
    EXPECT_THAT(Confirm(dialog), ElementsAre("Please enter only hexadecimal caracters."));
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace kelmora::test
