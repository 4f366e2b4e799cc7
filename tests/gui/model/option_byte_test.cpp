#include "gui/model/option_byte.h"

#include "tests/gui/model/model_fixture.h"

namespace kelmora::gui {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using namespace test;

std::string Field(const std::string& entry, const std::string& values) {
    return Section(entry, values);
}

/// An option area of a demo device, described by `bytes`.
class OptionTest : public testing::Test {
protected:
    void Describe(const std::string& map, const std::string& bytes, const std::string& more = "") {
        configuration = std::make_unique<Configuration>(Section(
            "OPTIONS",
            "ClassType = COptionView\nMemType = FLASH\nBlankValue = 0xFF\n" + more + Section("Map", map) + bytes));
        ASSERT_TRUE(ESelectHard("Tool", "Wire", 1) && ESelectPort("USB") && ESelectDevice("Chip"));
        received.Clear();
    }

    bool Init() { return context->Init("DEVICE.Chip.Tessik.Tab", "OPTIONS"); }
    COptionByte& Byte(size_t index) { return *context->GetNameBytes().at(index).byte; }

    std::unique_ptr<Configuration> configuration;
    MessageRecorder received;
    std::unique_ptr<COptionContext> context = std::make_unique<COptionContext>();
};

TEST_F(OptionTest, ReservedBitsKeepTheirDefault) {
    Describe(
        "[0x10-0x10]:CTRL",
        Section("CTRL", "BlankValue = 0x30\n" + Field("WDG[0:1]", "0=Off\n3=On") + Field("RST[7:7]", "0=No\n1=Yes")));
    ASSERT_TRUE(Init());
    COptionByte& byte = Byte(0);
    EXPECT_THAT(byte.GetBitNames(), ElementsAre("WDG(2)", "WDG", "Bit 2", "Bit 3", "Bit 4", "Bit 5", "Bit 6", "RST"));
    EXPECT_EQ(byte.GetAndMask(), 0xB3);
    EXPECT_EQ(byte.GetOrMask(), 0x30);
    EXPECT_EQ(byte.GetCurrentValue(), 0x30);
    EXPECT_FALSE(context->IsModified());
    byte.Write(0x00);
    EXPECT_EQ(byte.GetCurrentValue(), 0x30);
    byte.Write(0xFF);
    EXPECT_EQ(byte.GetCurrentValue(), 0xB3);
    EXPECT_EQ(byte.GetFieldValueName("WDG"), "On");
    EXPECT_EQ(byte.GetFieldValueName("Bit 4"), "Reserved set to 1");
    EXPECT_THAT(byte.GetFieldValueNames("Nothing"), testing::IsEmpty());
    EXPECT_TRUE(byte.FieldAt(0)->IsPlaceholder());

    EXPECT_TRUE(byte.SetFieldValue("WDG", "Off"));
    EXPECT_EQ(byte.GetCurrentValue(), 0xB0);
    EXPECT_FALSE(byte.SetFieldValue("WDG", "Sometimes"));
    context->FillBlank();
    EXPECT_EQ(byte.GetCurrentValue(), 0x30);
}

TEST_F(OptionTest, FieldsReadEitherWayRoundAndNeverTouchTheirNeighbours) {
    Describe("[0x10-0x10]:B", Section("B", Field("LOW[3:2]", "0=a\n1=b") + Field("MID[4:5]", "0=zero\n3=three")));
    ASSERT_TRUE(Init());
    const CBitField& low = *Byte(0).FindField("LOW");
    EXPECT_EQ(low.GetFirstBit(), 2);
    EXPECT_EQ(low.GetLastBit(), 3);
    const CBitField& mid = *Byte(0).FindField("MID");
    EXPECT_EQ(mid.Extract(0xB4), 3);
    EXPECT_EQ(mid.Insert(0xB4, 0), 0x84);
    EXPECT_EQ(mid.Insert(0x00, 0xFF), 0x30) << "a value wider than the field";
}

TEST_F(OptionTest, ACatchAllNameNamesEveryOtherValue) {
    Describe("[0x10-0x10]:RDP",
             Section("RDP",
                     "BlankValue = 0xA5\nFactorisationValue = 0xBB\n"
                         + Field("RDP[7:0]", "0xBB = Level 1\n0xA5 = Level 0")));
    ASSERT_TRUE(Init());
    COptionByte& byte = Byte(0);
    EXPECT_EQ(byte.GetFieldValueName("RDP"), "Level 0");
    byte.Write(0x12);
    EXPECT_EQ(byte.GetFieldValueName("RDP"), "Level 1");
    EXPECT_TRUE(byte.SetFieldValue("RDP", "Level 0"));
    EXPECT_EQ(byte.GetCurrentValue(), 0xA5);
}

TEST_F(OptionTest, EachByteChangesItsOwnFieldEvenWhenTheNamesAreShared) {
    Describe("[0x10-0x10]:U0\n[0x11-0x11]:U1",
             Section("U0", Field("DATA[7:0]", "1=one\n2=two")) + Section("U1", Field("DATA[7:0]", "1=one\n2=two")));
    ASSERT_TRUE(Init());
    EXPECT_TRUE(Byte(1).SetFieldValueAt(7, "two"));
    EXPECT_EQ(Byte(1).GetCurrentValue(), 2);
    EXPECT_EQ(Byte(0).GetCurrentValue(), 0xFF);
    EXPECT_FALSE(Byte(1).SetFieldValueAt(3, "two")) << "a placeholder has no values";
}

TEST_F(OptionTest, BadDescriptionsFailTheAreaAndTooLargeDefaultsAreReported) {
    const struct {
        const char* name;
        std::string bytes;
        bool initialises;
        const char* complaint;
    } cases[] = {
        {"bit above 7", Section("B", Field("X[0:8]", "0=a")), false, "from 0 to 7"},
        {"no bits", Section("B", Field("X", "0=a")), false, "from 0 to 7"},
        {"no byte section", "", false, "B"},
        {"default above 0xFF", Section("B", "BlankValue = 0x100\n" + Field("X[0:0]", "0=a")), true,
         "greater than 0xFF"},
        {"overlap", Section("B", Field("X[0:1]", "0=a") + Field("Y[1:1]", "0=b")), true, "overlapping"},
    };
    for (const auto& c : cases) {
        Describe("[0x10-0x10]:B", c.bytes);
        context = std::make_unique<COptionContext>();
        EXPECT_EQ(Init(), c.initialises) << c.name;
        EXPECT_THAT(received.TakeComplaints(), HasSubstr(c.complaint)) << c.name;
        if (c.initialises) {
            EXPECT_EQ(Byte(0).GetDefaultValue(), 0xFF) << c.name;
        }
    }
}

}  // namespace
}  // namespace kelmora::gui
