/*
 * Calls the library's exported functions directly, with no DiMendoInitIO and no MCU but "No Mcu"
 * configured, and checks what they answer. A refusal shows in two places, the call's return value
 * and the error number that TakeErrorNumber fetches afterwards, so the table of calls holds both.
 * The other tests check what the calls write through the caller's pointers, and how far they read
 * from them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/mendo/client.h"
#include "tests/mendo/error_codes.h"

namespace kelmora::test {
namespace {

TEST(Exports, CallsOutOfOrderAreRefused) {
    di_value_t value{};
    di_bkpt_t breakpoint{};
    di_exec_status_t status{};
    uint8_t byte = 0;
    // The two expectations are independent: DiMendoCancel returns DI_OK yet leaves Interrupted,
    // while DiTraceSwitchOn returns DI_NOT_IMPLEMENTED and leaves 0.
    const struct {
        std::function<int32_t()> call;
        int32_t result;
        int error;
    } cases[] = {
        {[&] { return DiMemoryRead({}, &value, 1); }, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {[&] { return DiMemoryWrite({}, &value, 1); }, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {[&] { return DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, 1, {}, &byte); }, DI_FAILED,
         Code(mendo::Error::ChipNotInitialized)},
        {[&] { return DiRegisterWrite(0, value); }, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {[&] { return DiBreakpointSet(&breakpoint, DI_BREAKPOINT_EXECUTION, {}, 0, 0, 0); }, DI_FAILED,
         Code(mendo::Error::ChipNotInitialized)},
        {[] { return DiBreakpointClear(0); }, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {DiBreakpointClearAll, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {DiExecResetChild, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {DiExecContinue, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {DiExecStop, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {[] { return DiExecSingleStep(1); }, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {[&] { return DiExecGetStatus(&status); }, DI_FAILED, Code(mendo::Error::ChipNotInitialized)},
        {[] { return DiMendoClose(0); }, DI_FAILED, Code(mendo::Error::NoTarget)},
        {[] { return DiMemoryGetMap(nullptr); }, DI_BAD_PARAMETER, Code(mendo::Error::BadParameters)},
        {[] { return BivoApi_Reset(0); }, 1, Code(mendo::Error::BadParameters)},
        {[&] { return BivoApi_MemoryRead(0, &byte, 1); }, 1, Code(mendo::Error::BadParameters)},
        {DiMendoCancel, DI_OK, Code(mendo::Error::Interrupted)},
        {DiExecContinueBackground, DI_NOT_IMPLEMENTED, Code(mendo::Error::NotImplemented)},
        {[] { return DiTraceSwitchOn(1); }, DI_NOT_IMPLEMENTED, 0},
        {[] { return DiMendoAddCallback(7, nullptr); }, DI_NOT_IMPLEMENTED, Code(mendo::Error::NotImplemented)},
        {[] { return DiMendoSetConfig("No Mcu"); }, DI_OK, 0},
    };
    for (const auto& row : cases) {
        // The row's index. This needs `row` to be a reference into the array: a copy would have an
        // unrelated address.
        SCOPED_TRACE(&row - cases);
        EXPECT_EQ(row.call(), row.result);
        EXPECT_EQ(TakeErrorNumber(), row.error);
    }

    // A value other than zero beforehand, so that the zero below must come from the read.
    // DiRegisterRead succeeds here, although DiRegisterWrite was refused in the table.
    value = di_make_value(0x1234);
    EXPECT_EQ(DiRegisterRead(0, &value), DI_OK);
    EXPECT_EQ(di_value_number(value), 0U);
}

TEST(Exports, OpenChecksTheVersionsAndStaysWithinItsArguments) {
    EXPECT_EQ(DiMendoOpen(0x126, 0x126, 0, nullptr, nullptr), DI_OK);
    // With 0x120 as the second version, 0x12F is the highest first version accepted here: 0x130
    // below is refused, and so is 0x125 at the lower end.
    EXPECT_EQ(DiMendoOpen(0x12F, 0x120, 0, nullptr, nullptr), DI_OK);
    EXPECT_EQ(DiMendoOpen(0x125, 0x120, 0, nullptr, nullptr), DI_FATAL);
    EXPECT_EQ(DiMendoOpen(0x130, 0x120, 0, nullptr, nullptr), DI_FATAL);
    EXPECT_EQ(DiMendoOpen(0x126, 0x127, 0, nullptr, nullptr), DI_FATAL);
    // A count of 1 without an array must be refused, not followed through the null pointer.
    EXPECT_EQ(DiMendoOpen(0x126, 0x126, 1, nullptr, nullptr), DI_BAD_PARAMETER);

    const char* const arguments[] = {"-unknown", "-MCUNAME", "beyond the count"};
    // With a count of 2, "-MCUNAME" is the last argument and has no value. A parser that looked
    // past the count would find the third string and succeed. With a count of 3 that string is the
    // value, and "-unknown" alone causes no refusal.
    EXPECT_EQ(DiMendoOpen(0x126, 0x126, 2, arguments, nullptr), DI_BAD_PARAMETER);
    EXPECT_EQ(DiMendoOpen(0x126, 0x126, 3, arguments, nullptr), DI_OK);
}

TEST(Exports, FeaturesWithoutAnMcuLeaveTheUnusedFieldsAlone) {
    di_features_t features;
    // The 0xEE pattern tells written fields from untouched ones: the zeros expected below must
    // have been stored, while unused34 must still hold 0xEE.
    std::memset(&features, 0xEE, sizeof features);
    DiMendoGetFeatures(&features);  // Only the MCU list needs the database.

    EXPECT_STREQ(features.configuration, "McuCore=QOR8 McuName=No Mcu ResetVector=0xfffe");
    EXPECT_TRUE(std::string(features.version).starts_with("QOR8-BIVO 1."));
    EXPECT_EQ(features.hardwareBreakpoints, 0U);
    EXPECT_EQ(features.hardwareStep, 1);
    EXPECT_EQ(features.writeable, 0);
    EXPECT_EQ(features.unused34[0], 0xEE);
}

TEST(Exports, RegisterNamesAreCaseSensitive) {
    di_reg_map_entry_t entries[] = {{"pc", 1, 9}, {"SP_OVERFLOW", 2, 9}};
    // An unknown name does not fail the call; the answer is given entry by entry, in `known`.
    EXPECT_EQ(DiMendoInitRegisterMap(2, entries, nullptr), DI_OK);
    EXPECT_EQ(entries[0].known, 0);
    EXPECT_EQ(entries[1].known, 1);
}

}  // namespace
}  // namespace kelmora::test
