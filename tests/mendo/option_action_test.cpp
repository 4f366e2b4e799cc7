/*
 * Checks that an option action with a number too large for a byte is refused and leaves the chip's
 * option bytes as they were. Each case copies the product's files, changes one row of the copy's
 * encrypted database, and writes the chip's starting options into the bench's file. It then loads
 * the copied library with dlopen and drives it through exports looked up in that copy, so the
 * changed database is the one in use. The bench's file is compared after the link has closed.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>

#include "tests/mendo/client.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/links.h"
#include "tests/support/test_host.h"

// An option value whose action does not fit the byte that it names, in a database of the product's own.
namespace kelmora::test {
namespace {

using mendo::Error;

constexpr const char* kMcu = "QOR8-32K";

/// The product's password of the MCU database, from its settings.
std::string DatabasePassword(const Path& product) {
    const std::string settings = ReadText(product / "config/mendo.cnf");
    const size_t key = settings.find("DatabasePassword");
    // For a line "DatabasePassword = abc" this finds the "a", and the value ends before the line
    // break. On a last line without a break, the length is cut to the end of the text.
    const size_t value = settings.find_first_not_of(" \t=", settings.find('=', key));
    return settings.substr(value, settings.find_first_of("\r\n", value) - value);
}

void ChangeDatabase(const Path& product, const std::string& statement) {
    const std::string password = DatabasePassword(product);
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open((product / "config/bivo_conf.mdb").c_str(), &database), SQLITE_OK);
    // The key has to be given before the first statement, as SQLCipher reads the file with it. A
    // wrong key shows up as a failure of the statement, not of the open.
    sqlite3_key(database, password.data(), static_cast<int>(password.size()));
    EXPECT_EQ(sqlite3_exec(database, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // An UPDATE that matches no row still returns SQLITE_OK, and the case would then run on an
    // unchanged database.
    EXPECT_EQ(sqlite3_changes(database), 1) << statement;
    sqlite3_close(database);
}

/// The debugger's side of a copy of the library, which reads the copy's database.
class Library {
public:
    explicit Library(const Path& folder) : handle_(dlopen((folder / "Mendo.so").c_str(), RTLD_NOW)) {
        EXPECT_NE(handle_, nullptr) << dlerror();
    }
    ~Library() {
        // Each case loads its own copy, so this one is released along with the state that it
        // holds.
        if (handle_) dlclose(handle_);
    }
    // A copied object would close the same handle a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    /// The error number of the configuration over a new link.
    int Connect(const std::vector<const char*>& options) {
        // The function passed to Find supplies its type alone; the call goes to the export of the
        // loaded copy.
        if (Find("DiMendoOpen", DiMendoOpen)(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION,
                                             static_cast<int32_t>(options.size()), options.data(), nullptr)
                == DI_OK
            && Find("DiMendoInitIO", DiMendoInitIO)(nullptr) == DI_OK) {
            Find("DiMendoSetConfig", DiMendoSetConfig)(kMcu);
        }
        return ErrorNumber();
    }

    int Command(const std::string& line) {
        Find("DiDirectCommand", DiDirectCommand)(line.c_str(), 0);
        return ErrorNumber();
    }

    void Close() { Find("DiMendoClose", DiMendoClose)(0); }

private:
    /// The copy's export of the name and type of `function`.
    template <typename Function>
    Function* Find(const char* name, Function& /*function*/) {
        return reinterpret_cast<Function*>(dlsym(handle_, name));
    }

    int ErrorNumber() {
        const char* text = nullptr;
        Find("DiErrorGetMessage", DiErrorGetMessage)(&text);
        // The number stands in brackets in the message: "[1234] text" gives 1234, as atoi stops at
        // the closing bracket. No message means no error, hence 0.
        return text ? std::atoi(std::strchr(text, '[') + 1) : 0;
    }

    void* handle_;
};

class OptionAction : public testing::TestWithParam<DebugLink> {
protected:
    OptionAction() {
        if (GetParam().prepare) GetParam().prepare(bench);
        bench.Set("BivoChip", kMcu);
    }

    [[nodiscard]] std::vector<std::string> ProductFiles() const {
        std::vector<std::string> files{"Mendo.so", "config"};
        files.insert(files.end(), GetParam().drivers.begin(), GetParam().drivers.end());
        return files;
    }

    void WriteChipOptions(const Bytes& bytes) const {
        std::filesystem::create_directories(bench.MemoryFile(kMcu).parent_path());
        // The file always has its full 0x80 bytes; those not given stay zero.
        Bytes options(0x80);
        std::ranges::copy(bytes, options.begin());
        WriteBytes(bench.MemoryFile(kMcu, "options.bin"), options);
    }

    [[nodiscard]] Bytes ChipOptions() const {
        const Bytes options = ReadBytes(bench.MemoryFile(kMcu, "options.bin"));
        // One plain byte, then two pairs of a byte and its complement.
        return {options.begin(), options.begin() + 5};
    }

    PolledClock clock;
    TestBench bench;
};

// A value or a mask cut to its last byte would have the chip take other bits than the database names.
TEST_P(OptionAction, BeyondAByteIsRefusedAndNotWritten) {
    // The two differ in the second pair: 0 with FF, against 2 with FD.
    const Bytes internalRc{0, 0, 0xFF, 0, 0xFF}, crystal{0, 0, 0xFF, 2, 0xFD};
    // Read as hexadecimal, 102 is beyond 0xFF, and its last byte is 02. A cut would thus turn each
    // bad action into the sound "02,02,02" of the last case and pass unnoticed.
    const struct {
        const char* action;
        Bytes held;
        int configuration;
        int set;
    } cases[] = {
        {"02,102,102", internalRc, 0, Code(Error::DatabaseRead)},
        {"02,02,102", internalRc, 0, Code(Error::DatabaseRead)},
        {"02,102,02", internalRc, 0, Code(Error::DatabaseRead)},
        // The chip's own value is looked up by the action too.
        {"02,102,102", crystal, Code(Error::DatabaseRead), Code(Error::ChipNotInitialized)},
        {"02,02,02", crystal, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " with CLOCK "
                                        << (c.held == crystal ? "Crystal" : "Internal RC"));
        const ProductCopy product(ProductFiles());
        // Done before the library is loaded, so that it cannot have read the original row.
        ChangeDatabase(product.Folder(),
                       std::string("UPDATE McuOptionValues SET Action = '") + c.action
                           + "' WHERE McuOptionId = 105 AND Name = 'Crystal';");
        WriteChipOptions(c.held);
        // Declared after the product copy and so unloaded before that copy goes.
        Library library(product.Folder());
        EXPECT_EQ(library.Connect(GetParam().options), c.configuration);
        EXPECT_EQ(library.Command("mcuoption -set CLOCK Crystal"), c.set);
        library.Close();
        // A refused command must leave the starting bytes; an accepted one must leave the
        // crystal's.
        EXPECT_EQ(ChipOptions(), c.set == 0 ? crystal : c.held);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, OptionAction, testing::ValuesIn(kDebugLinks),
                         [](const testing::TestParamInfo<DebugLink>& link) { return std::string(link.param.name); });

}  // namespace
}  // namespace kelmora::test
