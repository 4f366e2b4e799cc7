/*
 * Loads and saves memory images as Intel HEX, S-record and OSD files, and checks the bytes, the
 * checksum and the reported errors and warnings. Most load tests go through Load, which resets the
 * image and the recorder, and then Changed, which lists the bytes that differ from the filler. The
 * address check and the protected addresses are state of the library that outlasts a test, so the
 * fixture sets both anew each time. The last tests, not built on Windows, compare with other tools
 * and cut a save short.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <map>
#include <numeric>

#include "platform/text.h"
#include "services/include/pelto60.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scratch.h"

#ifndef _WIN32
#include "tests/support/full_disk.h"
#endif

namespace kelmora::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Changes = std::map<uint32_t, int>;

/// An image of the addresses below 0x30000, all 0xEE.
class Pelto : public testing::Test {
protected:
    static constexpr uint32_t kSize = 0x30000;
    static constexpr uint8_t kBlank = 0xEE;

    Pelto() {
        // Loads write into image at the address in the file, so this check is what keeps a record
        // from being written past its 0x30000 bytes. The lambda must capture nothing to convert to
        // a plain function pointer, which works because kSize is a static constant.
        FSetVerifyCallBack([](uint32_t, uint32_t last) -> int { return last < kSize; });
        FSetProtectedAddress(0, nullptr, PELTO_FORGET_ALL);
    }

    // Filling the image and clearing the recorder first lets a test load many files in a row and
    // relate each result to the last load alone.
    int Load(std::string_view text) {
        std::ranges::fill(image, kBlank);
        received.Clear();
        return FLoadFile(folder.Write("in.txt", text).c_str(), image.data());
    }

    // A loaded byte of 0xEE cannot be told from an untouched one, so test files should not hold
    // that value where it matters.
    Changes Changed() const {
        Changes changes;
        for (uint32_t address = 0; address < kSize; ++address) {
            if (image[address] != kBlank) changes[address] = image[address];
        }
        return changes;
    }

    std::string PathOf(std::string_view name) const { return platform::PathToText(folder / name); }

    ScratchFolder folder;
    MessageRecorder received;
    Bytes image = Bytes(kSize);
};

// The segment case sets base 0x10000 and puts two bytes at offset 0xFFFF: the first goes to
// 0x1FFFF and the second back to 0x10000. With a linear base the second goes on to 0x20000.
TEST_F(Pelto, LoadsEveryKindOfRecord) {
    const std::pair<std::string_view, Changes> cases[] = {
        {"\xEF\xBB\xBF\r\n:02001000abcd76\r\n\r\n:00000001ff", {{0x10, 0xAB}, {0x11, 0xCD}}},
        // A segment wraps at its end, a linear address does not; start addresses are passed over.
        {":020000021000EC\n:02FFFF000102FD\n:0400000300000000F9\n:00000001FF\n", {{0x1FFFF, 1}, {0x10000, 2}}},
        {":020000040001F9\n:02FFFF000102FD\n:0400000500000000F7\n:00000001FF\n\x1A", {{0x1FFFF, 1}, {0x20000, 2}}},
        // Out of order, and agreeing about address 1.
        {":020001000203F8\n:020000000102FB\n:00000001FF\n", {{0, 1}, {1, 2}, {2, 3}}},
        {"S0050000484969\nS104001001EA\nS20501000002F7\ns3060002000003f4\nS9030000FC\n",
         {{0x10, 1}, {0x10000, 2}, {0x20000, 3}}},
        {"S104001001EA\nS5030001FB\n", {{0x10, 1}}},
        {"S104001001EA\nS604000001FA\nS804000000FB\n", {{0x10, 1}}},
        {"S104001001EA\nS70500000000FA\n", {{0x10, 1}}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Load(text), 1);
        EXPECT_EQ(Changed(), expected);
        // The checksum is the plain sum of the loaded bytes, with each address counted once. In
        // the out-of-order case address 1 appears in two records, yet the sum is 1 + 2 + 3 = 6 and
        // not 8.
        EXPECT_EQ(FCheckSum(), std::accumulate(expected.begin(), expected.end(), 0, [](int sum, const auto& change) {
                      return sum + change.second;
                  }));
        EXPECT_THAT(received.warnings, IsEmpty());
    }
}

TEST_F(Pelto, ADamagedFileFailsWithItsLineAndChangesNothing) {
    // Both lines are valid and put the byte 1 into the image, at address 0 and 0x10. The HEX
    // checksum is the two's complement of the sum, 1 + 1 = 2 giving FE; the S-record one is the
    // ones' complement, 04 + 10 + 01 = 15 giving EA.
    const std::string hex = ":0100000001FE\n";
    const std::string srec = "S104001001EA\n";
    const std::pair<std::string, const char*> cases[] = {
        {"", "line 1: the file is empty"},
        {"\nhello", "line 2: neither"},
        {hex + ":0100010001FE\n:00000001FF", "line 2: bad checksum"},
        {hex + ":01000100G1FD\n:00000001FF", "line 2: bad hexadecimal digit"},
        {hex + ":0200010001FC\n:00000001FF", "line 2: bad record length"},
        {hex + ":0100010001F\n:00000001FF", "line 2: bad record length"},
        {hex + ":" + std::string(600, '0'), "line 2: bad record length"},
        {hex + ":0100000401FA\n:00000001FF", "line 2: bad record length"},
        {hex + ":00000006FA\n:00000001FF", "line 2: bad record type"},
        {hex + srec, "line 2: not an Intel HEX record"},
        {hex + "\n:0100000002FD\n:00000001FF", "line 3: address 0x0 has another value on line 1"},
        {":0400000001020304F2\n:0100010002FC\n:0100030005F7\n:00000001FF", "line 3: address 0x3"},
        {":020000000102FB\n:020002000304F5\n:020004000506EF\n:010005000FEB\n:00000001FF",
         "line 4: address 0x5 has another value on line 3"},
        // A short record ends a run: the records after it are lines of their own.
        {":0400000001020304F2\n:020004000506EF\n:040006000708090AD4\n:010006000FEA\n:00000001FF",
         "line 4: address 0x6 has another value on line 3"},
        {hex, "line 1: the file is truncated"},
        {":00000001FF\n" + hex, "line 2: a record follows the end record"},
        {srec + "S104001101EA\nS9030000FC", "line 2: bad checksum"},
        {srec + "S105001101E8\nS9030000FC", "line 2: bad record length"},
        {srec + "S30200FD\nS9030000FC", "line 2: bad record length"},
        {srec + "S4030000FC\nS9030000FC", "line 2: bad record type"},
        {srec + "S5030002FA\nS9030000FC", "line 2: bad record count"},
        {srec + "S307FFFFFFFF0102F9\nS9030000FC", "line 2: the record runs past"},
        {srec, "line 1: the file is truncated"},
        {srec + "S5030001FB\nS104001101E9", "line 3: the file is truncated"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Load(text), 0);
        EXPECT_THAT(received.errors, ElementsAre(HasSubstr(std::string("in.txt, ") + reason)));
        // Many cases start with a good record, so an unchanged image means that the whole file is
        // checked before the first byte is stored. A loader that wrote as it read would leave a 1
        // behind.
        EXPECT_THAT(Changed(), IsEmpty());
    }
}

TEST_F(Pelto, EveryCharacterOfALongRecordIsCheckedAsADigit) {
    // Sixteen bytes, in both cases.
    const std::string good = ":100000000123456789abcdefFEDCBA9876543210F8\n:00000001FF";
    ASSERT_EQ(Load(good), 1);
    EXPECT_EQ(Changed().at(0), 0x01);
    EXPECT_EQ(Changed().at(5), 0xAB);
    EXPECT_EQ(Changed().at(15), 0x10);

    // The neighbours of each range of digits, a blank and bytes above 0x7F, at either end and in the middle.
    for (const char bad : std::string_view("/:@G`g \x80\xB0\xFF", 10)) {
        // The colon, length, address and type take characters 0 to 8, so the data digits run from
        // 9 to 40: these are the first, one in the middle and the last.
        for (const size_t at : {size_t{9}, size_t{22}, size_t{40}}) {
            std::string text = good;
            text[at] = bad;
            // Without the cast a plain char that is signed would turn 0x80 into a negative number
            // and print as 0xFFFFFF80.
            SCOPED_TRACE(Format("0x%02X at %zu", static_cast<uint8_t>(bad), at));
            EXPECT_EQ(Load(text), 0);
            // A wrong digit would usually spoil the checksum as well, so this text also fixes that
            // the digits are judged first.
            EXPECT_THAT(received.errors, ElementsAre(HasSubstr("line 1: bad hexadecimal digit")));
            EXPECT_THAT(Changed(), IsEmpty());
        }
    }
}

TEST_F(Pelto, RefusedRecordsAreSkippedWithOneWarning) {
    // The linear base 0x30000 puts the two records at 0x30010 and 0x30020, both beyond the
    // fixture's limit. The single warning counts them and names the first address.
    const std::string outside = ":020000040003F7\n:0100100001EE\n:0100200001DE\n:00000001FF";
    EXPECT_EQ(Load(":0100000007F8\n" + outside), 1);
    EXPECT_EQ(Changed(), (Changes{{0, 7}}));
    EXPECT_EQ(FCheckSum(), 7);
    EXPECT_THAT(received.warnings, ElementsAre(AllOf(HasSubstr("2 records"), HasSubstr("0x30010"))));

    // When each data record is refused nothing is left to load, and that is a failure instead of a
    // warning.
    EXPECT_EQ(Load(outside), 0);
    EXPECT_THAT(received.errors, ElementsAre(HasSubstr("no data")));
}

TEST_F(Pelto, ProtectedAddressesKeepTheirBytes) {
    constexpr std::string_view kFile = ":0400000001020304F2\n:00000001FF";
    const uint32_t addresses[] = {0, 2, 3};
    // Calls add to or take from one set: 0, 2 and 3 are protected, then 3 is released, which
    // leaves 0 and 2. Of the bytes 1, 2, 3, 4 only the 2 and the 4 are stored, so the checksum is
    // 6.
    FSetProtectedAddress(3, addresses, PELTO_PROTECT);
    FSetProtectedAddress(1, addresses + 2, PELTO_RELEASE);
    EXPECT_EQ(Load(kFile), 1);
    EXPECT_EQ(Changed(), (Changes{{1, 2}, {3, 4}}));
    EXPECT_EQ(FCheckSum(), 6);
    EXPECT_THAT(received.warnings, ElementsAre(HasSubstr("2 protected")));

    FSetProtectedAddress(0, nullptr, PELTO_FORGET_ALL);
    EXPECT_EQ(Load(kFile), 1);
    EXPECT_EQ(Changed().size(), 4u);
}

TEST_F(Pelto, ANullPointerIsRefusedWithAnError) {
    const std::string file = folder.Write("in.hex", ":0100040007F4\n:00000001FF");
    const AddressRange range{0, 15};
    const std::pair<std::function<int()>, std::string> cases[] = {
        {[&] { return FLoadFile(file.c_str(), nullptr); }, "FLoadFile was called without an image"},
        {[&] { return FSpecificLoad(file.c_str(), nullptr, 6); }, "FSpecificLoad was called without an image"},
        {[&] { return FSaveFile(PathOf("out.hex").c_str(), image.data(), nullptr, 1); },
         "FSaveFile was called without its address ranges"},
        {[&] { return FSaveFile(PathOf("out.hex").c_str(), nullptr, &range, 1); },
         "FSaveFile was called without an image"},
        {[&] { return FSpecificSave(PathOf("out.osd").c_str(), image.data(), nullptr, 2, 6); },
         "FSpecificSave was called without its address ranges"},
        {[&] { return FSetProtectedAddress(2, nullptr, PELTO_PROTECT); },
         "FSetProtectedAddress was called without its addresses"},
        {[] { return FLoadFile(nullptr, nullptr); }, "FLoadFile was called without an image"},
    };
    // With both pointers null FLoadFile complains about the image, so that is checked before the
    // path.
    for (const auto& [call, error] : cases) {
        SCOPED_TRACE(error);
        received.Clear();
        EXPECT_EQ(call(), 0);
        EXPECT_THAT(received.errors, ElementsAre(error));
    }
    // The arguments are checked before a file is created. Null ranges are an error only with a
    // count above zero; the save of no ranges below succeeds.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.hex") || std::filesystem::exists(folder / "out.osd"));

    // Nothing is left half done: the library goes on as before.
    EXPECT_EQ(FSaveFile(PathOf("none.hex").c_str(), image.data(), nullptr, 0), 1);
    EXPECT_EQ(Load(":0100040007F4\n:00000001FF"), 1);
    EXPECT_EQ(Changed(), (Changes{{4, 7}}));
}

TEST_F(Pelto, EveryFormatRoundTrips) {
    const Bytes source = RandomBytes(kSize);
    // Both ends are inclusive. The ranges start and end at odd places, and the second crosses
    // 0x10000 and 0x20000, where a HEX file needs a new base address.
    const AddressRange ranges[] = {{0x0003, 0x0041}, {0xFFF5, 0x20007}};
    Bytes expected(kSize);
    for (const auto& [first, last] : ranges) std::copy(&source[first], &source[last + 1], &expected[first]);

    const std::pair<const char*, const char*> cases[] = {{"a.hex", ":"}, {"a", ":"},       {"a.S19", "S0"},
                                                         {"a.sx", "S0"}, {"a.srec", "S0"}, {"a.osd", "OSD"}};
    for (const auto& [name, start] : cases) {
        SCOPED_TRACE(name);
        const std::string path = PathOf(name);
        // The OSD format has its own save function, and FLoadFile must refuse it, while
        // FSpecificLoad reads all the formats here.
        const bool own = path.ends_with(".osd");
        ASSERT_EQ(own ? FSpecificSave(path.c_str(), source.data(), ranges, 2, 6)
                      : FSaveFile(path.c_str(), source.data(), ranges, 2),
                  1);
        EXPECT_TRUE(ReadText(path).starts_with(start));

        // This starts as zeros, like expected, so the comparison also catches a byte written
        // outside the saved ranges.
        Bytes loaded(kSize);
        EXPECT_EQ(FLoadFile(path.c_str(), image.data()), !own);
        EXPECT_EQ(FSpecificLoad(path.c_str(), loaded.data(), 1), 1);
        EXPECT_TRUE(loaded == expected);
    }
}

#ifndef _WIN32
TEST_F(Pelto, OtherToolsReadWhatItSaves) {
    const Bytes source = RandomBytes(0x123);
    for (const uint32_t first : {0x0007u, 0xFFF9u, 0x0800FF81u, 0xFFFFFEDDu}) {
        const AddressRange range{first, first + 0x122};
        // Saving reads the image at absolute addresses, so the pointer is moved back until base +
        // first is the start of source. The largest first, 0xFFFFFEDD, plus 0x122 ends exactly at
        // 0xFFFFFFFF, where a loop over addresses could wrap to zero.
        const auto* base = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(source.data()) - first);
        ASSERT_EQ(FSaveFile(PathOf("a.hex").c_str(), base, &range, 1), 1);
        ASSERT_EQ(FSaveFile(PathOf("a.s19").c_str(), base, &range, 1), 1);

        // objcopy starts its output at the lowest address in the file, but srec_cat starts at
        // address 0, so there the data is first shifted down by first.
        for (const std::string& command :
             {std::string("objcopy -I ihex -O binary a.hex out"), std::string("objcopy -I srec -O binary a.s19 out"),
              Format("srec_cat a.hex -intel -offset - %u -o out -binary", first),
              Format("srec_cat a.s19 -offset - %u -o out -binary", first)}) {
            // Otherwise a tool that wrote nothing could pass with the output of the one before it.
            std::filesystem::remove(folder / "out");
            ASSERT_EQ(std::system(("cd '" + PathOf("") + "' && " + command).c_str()), 0) << command;
            EXPECT_EQ(ReadBytes(folder / "out"), source) << command << " at " << first;
        }
    }
}

TEST_F(Pelto, ASaveThatIsCutShortLeavesTheOldFile) {
    const std::string path = folder.Write("a.hex", "old");
    const AddressRange range{0, kSize - 1};
    // At two hexadecimal digits a byte the image takes at least 393,216 characters, so the limit
    // strikes in mid-save. The disk lives only inside the lambda, and later reads and writes are
    // unaffected.
    const auto save = [&](FullDisk::Writer writer) {
        const FullDisk disk(100'000, writer);
        return FSaveFile(path.c_str(), image.data(), &range, 1);
    };

    EXPECT_EQ(save(FullDisk::Writer::SeesTheError), 0);
    EXPECT_THAT(received.errors, ElementsAre(HasSubstr("Cannot write " + path)));
    // Only a.hex may remain: a failed save removes whatever else it created. This is checked
    // before the killed save, which gets no chance to tidy up.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Folder()), {}), 1);

    // The death test runs the save in a child process, so the kill does not end the test program.
    EXPECT_EXIT(save(FullDisk::Writer::IsKilled), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadText(path), "old");
}
#endif

}  // namespace
}  // namespace kelmora::test
