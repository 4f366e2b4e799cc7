/*
 * Builds small MCU databases in a scratch folder and checks what the queries and the chip
 * configuration make of them. Make writes the configuration and a fresh database, encrypted when
 * it is given a password. Engines opens that file through SQLCipher or ODBC and hands it to
 * LoadMcu or ListMcus, while the plain fixture goes through chip_config_t, which is given only the
 * folder. Make has to run before a query can succeed, since nothing else creates the file.
 */
#include <gmock/gmock.h>
#include <sqlcipher/sqlite3.h>

#include "debug-interface/chip/chip_config.h"
#include "debug-interface/chip/mcu_queries.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using namespace mendo;
using testing::ElementsAre;

// The rows stand out of the order in which the tests expect them back: FLASH before RAM, value 8
// before value 7. Early alone uses die 2, whose cell count of 6 exceeds the five base address
// columns.
constexpr char kTables[] = R"(
create table McuList(DbId integer, McuName text, Maturity integer, DieDbId integer, OptionSetId integer);
insert into McuList values (91, 'B"''', 0, 1, 4), (92, 'A', 0, 1, 0), (93, 'Early', 3, 2, 0), (94, 'Gone', 5, 1, 0);
create table DIEs(DbId integer, DieID integer, IcdCellMap_NbCells integer, Discrepancy text, DieIDAddress, StackTop,
  StackBottom, Core_Familly, DebugModuleGeneration, IcdCellMap_BaseAddressCell_0, IcdCellMap_BaseAddressCell_1,
  IcdCellMap_BaseAddressCell_2, IcdCellMap_BaseAddressCell_3, IcdCellMap_BaseAddressCell_4, VectTblInRam,
  ResetVectAddr, MIF, FCSR_Address, IAPSR_Address, RASS_Address, RASS_Data_Address, TMU_Ctrl_Addr, TMU_Keys_Addr,
  Ickc_Addr, OptBytesAddress, OptBytesNb, EngiBytesAddress, EngiBytesNb, MappedRegAddr, BivoMonitorAddr, BivoRegAddr,
  Workaround, WorkParam);
insert into DIEs(DbId, DieID, IcdCellMap_NbCells, Discrepancy) values (1, -2, 1, hex(zeroblob(700))), (2, 0, 6, null);
create table MemoryTypes(DbId integer, WriteAlgo integer);
insert into MemoryTypes values (1, 0), (2, 5);
create table MappingAreas(McuId integer, Start integer, Finish integer, OfficialName, Writeable, MemTypeId integer);
insert into MappingAreas values (1, 32768, 65535, 'FLASH', 1, 2), (1, 0, 2047, 'RAM', 1, 1);
create table FlashProg(McuId integer);
create table McuOptions(SetId integer, DbId integer, Name text, Scope integer, Type integer);
insert into McuOptions values (4, 1, 'ROP', 0, 1), (4, 2, 'WDG', 1, 2);
create table McuOptionValues(McuOptionId integer, DbId integer, Name text, Action text, DbgCompat integer);
insert into McuOptionValues values (1, 8, 'On', '0,AA,FF', 6), (1, 7, 'Off', '0,0,FF', 0);
)";

struct McuDatabase : testing::Test {
    void Make(const std::string& password, const std::string& change = "") {
        std::filesystem::create_directories(folder / "config");
        // sqlite3_open keeps an existing database, in which the create table statements would then
        // fail.
        std::filesystem::remove(file);
        folder.Write("config/mendo.cnf", "DatabasePassword = it's\n");
        sqlite3* database = nullptr;
        sqlite3_open(file.c_str(), &database);
        // SQLCipher needs the key before the first statement touches the file. An empty password
        // leaves a plain SQLite file.
        if (!password.empty()) sqlite3_key(database, password.data(), static_cast<int>(password.size()));
        EXPECT_EQ(sqlite3_exec(database, (kTables + change).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(database);
    }

    // The folder comes first because the initializers of the file and the chip use it.
    ScratchFolder folder;
    Path file = folder / "config/bivo_conf.mdb";
    chip_config_t chip{folder.Folder()};
};

struct Engines : McuDatabase, testing::WithParamInterface<decltype(&OpenDatabase)> {
    std::unique_ptr<Database> Open() { return GetParam()(file, {.odbcDriver = "SQLite3"}); }
};

INSTANTIATE_TEST_SUITE_P(Database, Engines, testing::Values(&OpenSqlCipherDatabase, &OpenOdbcDatabase));

TEST_P(Engines, LoadAnMcuWhoseNameHoldsQuotes) {
    Make("");
    McuDescription mcu;
    ASSERT_EQ(Outcome(LoadMcu(*Open(), "B\"'", folder.Folder(), mcu)), 0);
    // This is the row's DieDbId, 1, not its own DbId, 91. Below, the die's -2 comes back unsigned,
    // and hex turns 700 zero bytes into 1400 characters.
    EXPECT_EQ(mcu.dbId, 1U);
    EXPECT_EQ(mcu.dieId, 0xFFFFFFFE);
    EXPECT_EQ(mcu.discrepancy.size(), 1400U);
    EXPECT_EQ(mcu.map.areas.at(0).name, "RAM");
    // Finish is inclusive, so 0xFFFF (65535) still belongs to FLASH. 2048 is one past the end of
    // RAM and lies in no area.
    EXPECT_EQ(mcu.map.GetWriteMethod(0xFFFF).method, WriteMethod::FlashProgram);
    EXPECT_EQ(mcu.map.GetWriteMethod(2048).method, WriteMethod::None);
    EXPECT_TRUE(mcu.options.at(0).hidden);
    EXPECT_EQ(mcu.options.at(1).values.at(1).action, "0,AA,FF");
    // Taken literally, this name matches no row; pasted into a quoted condition, it would match
    // them all.
    EXPECT_EQ(Outcome(LoadMcu(*Open(), "x' or ''='", folder.Folder(), mcu)), Code(Error::UnsupportedMcu));
    EXPECT_EQ(Outcome(LoadMcu(*Open(), "Early", folder.Folder(), mcu)), Code(Error::BadParameters));
}

TEST_P(Engines, ListByMaturityAndRefuseWhatIsNoDatabase) {
    EXPECT_THROW(Open(), DatabaseError);
    Make("");
    std::vector<std::string> names;
    // ListMcus appends, so the names of both calls end up in one list. The first adds Gone, of
    // maturity 5, only because it is named; the second adds Early, of maturity 3, but not Gone.
    EXPECT_TRUE(ListMcus(*Open(), false, "Gone", names) && ListMcus(*Open(), true, "", names));
    EXPECT_THAT(names, ElementsAre("A", "B\"'", "Gone", "A", "B\"'", "Early"));
    WriteBytes(file, RandomBytes(8192));
    EXPECT_THROW(Open(), DatabaseError);
}

// Whichever engine compares the names, and however it does.
TEST_P(Engines, FindAnMcuWhateverTheCaseOfItsName) {
    Make("");
    McuDescription mcu;
    EXPECT_EQ(Outcome(LoadMcu(*Open(), "a", folder.Folder(), mcu)), 0);
    EXPECT_EQ(mcu.dbId, 1U);
    std::vector<std::string> names;
    EXPECT_TRUE(ListMcus(*Open(), false, "gONE", names));
    EXPECT_THAT(names, ElementsAre("A", "B\"'", "Gone"));
}

// One chip object goes through all the failures, so a failed load must leave nothing behind that
// spoils a later one.
TEST_F(McuDatabase, LoadsAgainAfterEachKindOfFailure) {
    Make("another");
    EXPECT_EQ(Outcome(chip.SetCurrentMcu("A")), Code(Error::DatabaseAccess));
    Make("it's", "drop table FlashProg");
    EXPECT_EQ(Outcome(chip.SetCurrentMcu("A")), Code(Error::DatabaseRead));
    EXPECT_FALSE(chip.IsLoaded());

    Make("it's");
    const Bytes sound = ReadBytes(file);
    Bytes damaged = sound;
    // SQLCipher authenticates its pages, so one flipped bit is reported like a wrong key, as
    // DatabaseAccess, and not like the missing table, as DatabaseRead.
    damaged[damaged.size() - 1000] ^= 1;
    WriteBytes(file, damaged);
    EXPECT_EQ(Outcome(chip.SetCurrentMcu("A")), Code(Error::DatabaseAccess));

    WriteBytes(file, sound);
    EXPECT_EQ(Outcome(chip.SetCurrentMcu("A")), 0);
    EXPECT_EQ(chip.GetHwBreakpointNb(), 2);
    EXPECT_THAT(chip.GetListOfManagedMcu(), testing::Pointee(ElementsAre("No Mcu", "A", "B\"'")));
}

}  // namespace
}  // namespace kelmora::test
