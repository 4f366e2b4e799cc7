#include "gui/model/config_queries.h"

#include "tests/gui/model/model_fixture.h"

namespace kelmora::gui {
namespace {

using test::Section;
using testing::ElementsAre;

class QueriesTest : public testing::Test {
protected:
    QueriesTest() {
        const std::string swd =
            Section("SWD", "RamExecAvailable = 0x1\n" + Section("DEVICELIST", "  QOR-1  \nQOR-10\nQOR-100"));
        const std::string probe =
            Section("Probe", "Port = LPT1 (0x378), USB\n" + Section("PROTOCOLLIST", swd + Section("JTAG", "")));
        folder.Write("TOOLS.CNF", Section("TOOLS", Section("PROGRAMER", probe + Section("Parallel", "Port = LPT"))));
        const std::string tabs =
            Section("A",
                    Section("Protection",
                            Section("RP", "NotProtectedByDefault = 01") + Section("WP", "NotProtectedByDefault = 0")))
            + Section("B", Section("Protection", Section("XP", "")));
        const std::string device = Section("Parameters", "Unprotect = 1")
            + Section("PARAMETERS", "EraseAllAvailable = 01") + Section("Tab", tabs);
        folder.Write(
            "DBCFILE.CNF",
            Section("ALIAS", "Nick = QOR-10") + Section("DEVICE", Section("QOR-10", Section("Tessik", device))));
        CSetWorkingDir(platform::PathToText(folder.Folder()).c_str());
    }

    kelmora::test::ScratchFolder folder;
    kelmora::test::MessageRecorder received;
};

TEST_F(QueriesTest, ListsSplitAndTrimAsTheFilesHaveThem) {
    StringList ports;
    EXPECT_TRUE(ListPorts("Probe", ports));
#ifndef _WIN32
    EXPECT_THAT(ports, ElementsAre("LPT1", "(0x378)", "USB"));
    ports.clear();
    EXPECT_TRUE(ListPorts("Parallel", ports));
    EXPECT_THAT(ports, ElementsAre("LPT"));
#endif
    StringList devices;
    EXPECT_TRUE(ListDevices("Probe", "SWD", devices));
    EXPECT_THAT(devices, ElementsAre("QOR-1", "QOR-10", "QOR-100"));
    EXPECT_FALSE(ListDevices("Probe", "Nothing", devices));
    EXPECT_EQ(received.errors.size(), 1u);
}

TEST_F(QueriesTest, MembershipFollowsEachListsRuleOfCase) {
    EXPECT_TRUE(IsToolListed("Probe"));
    EXPECT_FALSE(IsToolListed("probe"));
    EXPECT_TRUE(IsDeviceListed("Probe", "SWD", "qor-1"));
    EXPECT_TRUE(IsProtocolListed("Probe", "swd"));
    EXPECT_TRUE(IsDeviceKnown("Nick"));
    EXPECT_FALSE(IsDeviceKnown("QOR-1"));
    EXPECT_TRUE(IsRamExecAvailable("Probe", "SWD"));
    EXPECT_FALSE(IsRamExecAvailable("Probe", "JTAG"));
    EXPECT_TRUE(IsEraseAllAvailable("Nick"));
    EXPECT_TRUE(IsUnprotectable("QOR-10"));
    EXPECT_EQ(DeviceSection("Nick", "Tab"), "DEVICE.QOR-10.Tessik.Tab");
}

TEST_F(QueriesTest, ProtectionsAreOnUnlessTheDeviceSaysOtherwise) {
    StringList names;
    EXPECT_TRUE(AllProtectionNames("QOR-10", names));
    EXPECT_THAT(names, ElementsAre("RP", "WP", "XP"));
    Protections defaults;
    EXPECT_TRUE(DefaultProtections("QOR-10", defaults));
    EXPECT_THAT(defaults, ElementsAre(ProtectionState{"RP", 0}, ProtectionState{"WP", 1}, ProtectionState{"XP", 1}));
}

TEST(DeviceEntryTest, AnExactMatchComesBeforeOneThatBeginsWithTheName) {
    const StringList entries{"QOR-100", "QOR-10", "qor-1"};
    EXPECT_EQ(FindDeviceEntry(entries, "QOR-10"), 1);
    EXPECT_EQ(FindDeviceEntry(entries, "QOR-1"), 2);
    EXPECT_EQ(FindDeviceEntry(entries, "QOR"), 0);
    EXPECT_EQ(FindDeviceEntry(entries, "XYZ"), -1);
}

}  // namespace
}  // namespace kelmora::gui
