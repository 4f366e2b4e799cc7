/*
 * Tests the hex dump's text layout, keyboard editing, scrolling and colours on a small memory held
 * in the test. Keys and clicks go to a real editor widget, which reads and writes through the
 * memory's DumpSource methods; the tests then look at the bytes, the caret's address or the
 * painted pixels. On a text line the address takes columns 0-7, the hex digits 10-56 and the
 * characters 60-75, and the column numbers below rest on that. The widget shows six whole rows and
 * half of a seventh, which fixes the paging results.
 */
#include "gui/views/dump_editor.h"

#include <QScrollBar>
#include <QSettings>
#include <cmath>

#include "tests/gui/dark_palette.h"
#include "tests/support/gui/widget_driver.h"

namespace kelmora::test {
namespace {

using namespace gui;

/// Sixteen lines and a half, with a gap at 0x8024-0x8025 and a protected byte at 0x8011.
struct Memory : DumpSource {
    uint32_t first = 0x8000;
    // 0x108 bytes are sixteen lines of 16 and one of 8, so the last address is 0x8107. 0x3C prints
    // as "<".
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x108, 0x3C);
    bool writable = true;

    uint32_t GetFirstAddress() const override { return first; }
    uint32_t GetLastAddress() const override { return first + static_cast<uint32_t>(bytes.size() - 1); }
    // True when the range misses the gap altogether; the ends of the memory are not checked here.
    // The next method is the opposite kind of test, true when the range touches 0x8011.
    bool IsValidRange(uint32_t from, uint32_t to) const override { return to < 0x8024 || from > 0x8025; }
    bool IsProtectedInRange(uint32_t from, uint32_t to) const override { return from <= 0x8011 && to >= 0x8011; }
    uint8_t GetByte(uint32_t address) const override { return bytes.at(address - first); }
    // Returns false and leaves the byte alone when writing is switched off, which is how the
    // editor learns of a refusal.
    bool SetByte(uint32_t address, uint8_t value) override {
        if (writable) bytes.at(address - first) = value;
        return writable;
    }
};

class DumpEditorTest : public testing::Test {
protected:
    void SetUp() override {
        // Wide enough for a full line, and cut in the middle of row 6 so that a partly visible row
        // is tested too.
        editor.resize(Cell(6, 84).topLeft().x(), Cell(6, 84).center().y());
        Activate(editor);
        editor.setFocus();
    }

    QRect Cell(int row, int column) const { return DumpPainter(editor.palette()).CellRect(row, column); }
    void Click(int row, int column) {
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, Cell(row, column).center());
    }

    Memory memory;
    DumpEditor editor{memory, nullptr};
};

TEST(DumpLines, ShowGapsAndAShortLastLine) {
    Memory memory;
    memory.bytes[0x20] = 0x7F;
    const DumpLines lines(memory);
    EXPECT_EQ(lines.BuildLineText(2), "00008020  7F 3C 3C 3C XX XX 3C 3C 3C 3C 3C 3C 3C 3C 3C 3C   .<<<XX<<<<<<<<<<");
    EXPECT_EQ(lines.BuildLineText(16), "00008100  3C 3C 3C 3C 3C 3C 3C 3C                           <<<<<<<<        ");
    // Each of the 17 lines takes 76 columns and two more characters.
    EXPECT_EQ(lines.BuildText().size(), 17U * 78);
}

TEST(DumpLines, EndAtTheTopOfTheAddressSpace) {
    Memory memory;
    memory.first = 0xFFFFFEF8;
    const DumpLines lines(memory);
    EXPECT_EQ(lines.AddressAt(16, 67), 0xFFFFFFFF);
    EXPECT_EQ(lines.AddressAt(16, 68), std::nullopt);
    EXPECT_EQ(lines.NearestAddress(40, 90), 0xFFFFFFFF);
}

TEST_F(DumpEditorTest, TypingChangesDigitsAndCharactersAndWrapsToTheNextLine) {
    // "a" replaces the high digit of 0x3C, giving 0xAC; "G" is no hex digit and changes nothing,
    // so the following "5" still goes to the low digit.
    Type(editor, "aG");
    EXPECT_EQ(memory.bytes[0], 0xAC);
    Type(editor, "5");
    EXPECT_EQ(memory.bytes[0], 0xA5);
    EXPECT_EQ(editor.AddressUnderCaret(), 0x8001U);

    Click(5, 55);
    Type(editor, "1234");
    EXPECT_EQ(memory.bytes[0x5F], 0x12);
    EXPECT_EQ(memory.bytes[0x60], 0x34);
    EXPECT_EQ(editor.verticalScrollBar()->value(), 1);

    editor.GoToAddress(0x807F, true);
    Type(editor, "Hi");
    // Backspace restores or clears nothing: both typed characters stay, and the byte after them is
    // untouched.
    Press(editor, Qt::Key_Backspace);
    EXPECT_EQ(std::string(&memory.bytes[0x7F], &memory.bytes[0x82]), "Hi<");
}

TEST_F(DumpEditorTest, TheCellsAfterTheLastByteAreNoAddresses) {
    editor.GoToAddress(0x8107, false);
    // "11" fills the last byte. The caret then stands beyond the data, "22" has nowhere to go, and
    // CaretAddress falls back to 0x8107.
    Type(editor, "1122");
    EXPECT_EQ(memory.bytes.back(), 0x11);
    EXPECT_EQ(editor.AddressUnderCaret(), std::nullopt);
    EXPECT_EQ(editor.CaretAddress(), 0x8107U);
}

TEST_F(DumpEditorTest, ARefusedByteLeavesTheCaret) {
    memory.writable = false;
    Type(editor, "1122");
    EXPECT_EQ(editor.AddressUnderCaret(), 0x8000U);
}

TEST_F(DumpEditorTest, KeysAndTheScrollBarMoveTheLinesUnderTheCaret) {
    const struct {
        Qt::Key key;
        std::optional<uint32_t> address;
    } steps[] = {{Qt::Key_Up, 0x8000},       {Qt::Key_Down, 0x8010},   {Qt::Key_PageDown, 0x8070},
                 {Qt::Key_PageDown, 0x80C0}, {Qt::Key_End, 0x80CF},    {Qt::Key_Right, 0x80CF},
                 {Qt::Key_Left, 0x80CE},     {Qt::Key_PageUp, 0x806E}, {Qt::Key_Home, std::nullopt}};
    for (const auto& step : steps) {
        Press(editor, step.key);
        EXPECT_EQ(editor.AddressUnderCaret(), step.address) << step.key;
    }
    editor.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    // Column 12 is the blank after the first byte: no address lies under it, but the nearest is
    // still 0x8100.
    Click(5, 12);
    EXPECT_EQ(editor.AddressUnderCaret(), std::nullopt);
    EXPECT_EQ(editor.CaretAddress(), 0x8100U);
}

TEST_F(DumpEditorTest, ANarrowWindowScrollsToTheCaret) {
    editor.resize(Cell(0, 30).left(), editor.height());
    QApplication::processEvents();
    // The character of 0x800F is in column 75, far right of the 30 columns that fit.
    editor.GoToAddress(0x800F, true);
    auto* bar = editor.horizontalScrollBar();
    EXPECT_GT(bar->value(), 0);
    bar->setValue(0);
    Press(editor, Qt::Key_Down);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(DumpEditorTest, OnlyProtectedBytesAreRed) {
    const QImage picture = editor.viewport()->grab().toImage();
    for (int column = 9; column < 76; ++column) {
        const bool red = picture.pixelColor(Cell(1, column).topLeft()) == QColor(255, 0, 0);
        EXPECT_EQ(red, column == 13 || column == 14 || column == 61) << column;
    }
}

/// How much brighter the lighter of two colours looks, from 1 (the same) to 21 (white and black).
double Contrast(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& colour) {
        double sum = 0;
        for (const auto& [value, weight] :
             {std::pair{colour.redF(), 0.2126}, {colour.greenF(), 0.7152}, {colour.blueF(), 0.0722}}) {
            // Undoes the sRGB curve for each channel before weighting; very dark values use the
            // straight part of the curve.
            sum += weight * (value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double first = luminance(one);
    const double second = luminance(other);
    // The 0.05 keeps black from dividing by zero and sets the upper limit: 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

TEST_F(DumpEditorTest, TheAddressBandStandsOutOnAnyPaletteAndCarriesItsText) {
    QPalette shadowLikeBase = DarkPalette();  // A theme whose shadow is its base.
    shadowLikeBase.setColor(QPalette::Dark, shadowLikeBase.color(QPalette::Base));
    QPalette grey;
    // A middle grey is the hard case: white on it reaches only about 3.9, so the band has to be
    // clearly darker than the base to meet both limits below.
    grey.setColor(QPalette::Base, QColor(128, 128, 128));
    for (const auto& [name, palette] : {std::pair{"light", QPalette()},
                                        {"dark", DarkPalette()},
                                        {"shadow like base", shadowLikeBase},
                                        {"grey", grey}}) {
        editor.setPalette(palette);
        const QImage picture = editor.viewport()->grab().toImage();
        // The top left pixel of a cell is sampled to get the background rather than a glyph;
        // column 0 lies in the address band, column 9 is the blank before the bytes.
        const QColor band = picture.pixelColor(Cell(2, 0).topLeft());
        const QColor bytes = picture.pixelColor(Cell(2, 9).topLeft());
        EXPECT_EQ(bytes, palette.color(QPalette::Base)) << name;
        EXPECT_GE(Contrast(band, bytes), 2.0) << name << " " << band.name().toStdString();
        EXPECT_GE(Contrast(band, Qt::white), 4.5) << name << " " << band.name().toStdString();
    }
}

TEST(DumpStyle, ComesFromTheProfile) {
    QSettings profile("Yarovent", "Kelmora");
    // The lowest byte is red: 0x102030 reads as red 0x30, green 0x20, blue 0x10. A negative font
    // height means that many pixels, so -21 gives 21.
    profile.setValue("Dump Properties/BackColor", "0x102030");
    profile.setValue("Dump Properties/FontHeight", -21);
    EXPECT_EQ(DumpColors(QPalette()).back, QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(DumpFont().pixelSize(), 21);
    // Removed so that editors made by later tests do not pick up these colours and sizes. The
    // checks above are EXPECTs, so this line is reached even when one fails.
    profile.remove("Dump Properties");
}

}  // namespace
}  // namespace kelmora::test
