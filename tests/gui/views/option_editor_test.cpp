/*
 * Drives the option editor mostly by keys and checks that the bytes in a fake source, the hex text
 * and the rows of the tree agree. The fake alters what is written to it, so the tests can tell
 * whether the editor shows the source's bytes or merely its own input. Each test starts with the
 * editor active, because keys go to the widget that has the focus.
 */
#include "gui/views/option_editor.h"

#include <gmock/gmock.h>

#include <QLineEdit>
#include <QTreeWidget>

#include "tests/support/gui/widget_driver.h"

namespace kelmora::test {
namespace {

using namespace gui;
using testing::ElementsAre;

/// Two bytes alike: a field with one value, MODE in bits 1-0 with no name for 2 and 3, and bit 7 reserved as 0.
struct Options : OptionSource {
    std::vector<uint8_t> bytes{0x03, 0x01};

    size_t ByteCount() const override { return bytes.size(); }
    uint8_t GetCurrentValue(size_t byte) const override { return bytes.at(byte); }
    void Write(size_t byte, uint8_t value) override { bytes.at(byte) = value & 0x7F; }
    std::vector<Field> FieldsOf(size_t byte) const override {
        const char* const names[] = {"Off", "On", "", ""};
        return {{"FIXED", {"Always"}, "Always"}, {"MODE", {"Off", "On"}, names[bytes.at(byte) & 3]}};
    }
    void SetFieldValue(size_t byte, size_t field, const std::string& valueName) override {
        // The index counts FIXED too, although Rows() shows no row for it, so MODE must arrive as
        // 1.
        EXPECT_EQ(field, 1U);
        Write(byte, static_cast<uint8_t>((bytes.at(byte) & 0xFC) | (valueName == "On" ? 1 : 0)));
    }
};

class OptionEditorTest : public testing::Test {
protected:
    void SetUp() override { Activate(editor); }

    std::string Hex() const { return editor.findChild<QLineEdit*>()->text().toStdString(); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (QTreeWidgetItemIterator row(editor.findChild<QTreeWidget*>()); *row; ++row) {
            rows.push_back(((*row)->text(0) + "=" + (*row)->text(1)).toStdString());
        }
        return rows;
    }

    // Declared before the editor that writes to it, so that it is destroyed after it.
    Options options;
    OptionEditor editor{options, nullptr};
};

TEST_F(OptionEditorTest, EachRowShowsAndChangesItsOwnField) {
    EXPECT_THAT(Rows(), ElementsAre("MODE=", "=", "MODE=On", "="));
    // On the way to byte 1 the Tabs pass byte 0, whose unnamed value 3 must not be rewritten; Up
    // then turns On into Off.
    for (const auto key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Up, Qt::Key_Tab}) Press(editor, key);
    EXPECT_THAT(options.bytes, ElementsAre(0x03, 0x00));
    EXPECT_EQ(Hex(), "03 00");

    // The digits overtype 03 00 to f1 a0; Write() clears bit 7 of both, which leaves 71 20.
    Type(editor, "f1a");
    EXPECT_THAT(options.bytes, ElementsAre(0x71, 0x20));
    EXPECT_EQ(Hex(), "71 20");
    EXPECT_THAT(Rows(), ElementsAre("MODE=On", "=", "MODE=Off", "="));
}

TEST_F(OptionEditorTest, ATextThatIsNotEveryByteIsUndone) {
    Type(editor, "g");
    Press(editor, Qt::Key_Delete);
    editor.findChild<QLineEdit*>()->setSelection(0, 2);
    Press(editor, Qt::Key_Delete);
    EXPECT_THAT(options.bytes, ElementsAre(0x03, 0x01));
    EXPECT_EQ(Hex(), "03 01");
}

TEST_F(OptionEditorTest, AValueStillBeingChosenIsTakenWhenAskedButNotOnceDisabled) {
    // Down from the unnamed 3 gives Off: (0x03 & 0xFC) | 0 is 0x00.
    for (const auto key : {Qt::Key_Tab, Qt::Key_Down}) Press(editor, key);
    editor.EndInPlaceEdit();
    EXPECT_EQ(options.bytes[0], 0x00);

    Press(editor, Qt::Key_Down);
    // Had the pending On been committed, the byte would now be 0x01.
    editor.setEnabled(false);
    EXPECT_EQ(options.bytes[0], 0x00);
}

}  // namespace
}  // namespace kelmora::test
