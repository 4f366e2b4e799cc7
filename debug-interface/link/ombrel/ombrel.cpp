#include "debug-interface/link/ombrel/ombrel.h"

#include <algorithm>
#include <cstdarg>
#include <fstream>
#include <optional>
#include <vector>

#include "common/error_log.h"
#include "debug-interface/link/ombrel/pll_configurator.h"
#include "platform/clock.h"

namespace kelmora::mendo {
namespace {

using namespace std::chrono_literals;

constexpr uint8_t kCheckCompat = 0xB0;
constexpr uint8_t kEmuConf = 0xB1;
constexpr uint8_t kArmLoad = 0xB2;
constexpr uint8_t kLoadStat = 0xB3;
constexpr uint8_t kAbortLoad = 0xB4;
constexpr uint8_t kWriteSpi = 0xB6;
constexpr uint8_t kReadSpi = 0xB7;
constexpr uint8_t kConfChan1 = 0xB8;
constexpr uint8_t kWriteI2c = 0xB9;
constexpr uint8_t kReadI2c = 0xBA;
constexpr uint8_t kEmuReset = 0xBF;

// Load statuses of the firmware.
constexpr uint8_t kLoading = 7;
constexpr uint8_t kConfDone = 8;
constexpr uint8_t kInitDone = 9;

constexpr int kBulk = 1;
constexpr int kControl = 0;

// Board peripherals.
constexpr int kMebSpi = 1;
constexpr int kTebSpi = 2;
constexpr int kPebSpi = 3;
constexpr int kPllI2c = 1;
constexpr int kAdapterI2c = 3;
constexpr uint16_t kMebClockControl = 2;
constexpr uint16_t kMebPowerFollower = 4;

/// A register of a board, behind one of the MEB's SPI peripherals, for the first and the second generation of the
/// emulator. A mask of 0 means that the generation has no such register.
struct BoardRegister {
    int spi = 0;
    std::array<uint16_t, 2> reg{};
    std::array<uint8_t, 2> mask{};
    const char* failure = nullptr;
};

struct BoardRow {
    const char* name;
    EmulatorConf::Board EmulatorConf::*board;
    uint16_t shortestChain;  ///< The chain holds the board from this length on.
    size_t idcodeWord;       ///< The board's architecture, type and version are the next word's bytes.
    /// Where the board answers with every bit of the mask when it is there.
    std::optional<BoardRegister> answer = std::nullopt;
    bool required = false;  ///< A chain long enough to hold it fails when it does not answer.
    /// Written with 0 to let the board out of reset before its id is read.
    std::optional<BoardRegister> reset = std::nullopt;
    BoardRegister id;
    BoardRegister idHigh = {};
    bool carriesAdapter = false;
};

constexpr size_t kChainWords = 14;
using ChainWords = std::array<uint32_t, kChainWords>;
constexpr uint16_t kShortestChain = 2;
constexpr uint16_t kLongestChain = 7;
constexpr size_t kAbsent = kChainWords;

struct ChainLayout {
    uint16_t length;
    size_t boards;                   ///< That answered.
    std::array<size_t, 3> fpgaWord;  ///< By the boards' rows; `kAbsent` for none.
};

// The boards on the JTAG chain, in the order in which they are looked for.
// clang-format off
constexpr BoardRow kBoards[] = {
    {.name = "MEB", .board = &EmulatorConf::meb, .shortestChain = 2, .idcodeWord = 0,
     .id =     {kMebSpi, {6, 6}, {0x3F, 0xFF}, "Error reading MEB board ID through SPI"},
     .idHigh = {kMebSpi, {7, 7}, {0x00, 0x0F}, "Error reading MEB board ID2 through SPI"}},
    // The MEB's node killer tells that a TEB is plugged in; one that the chain holds must answer.
    {.name = "TEB", .board = &EmulatorConf::teb, .shortestChain = 3, .idcodeWord = 2,
     .answer = BoardRegister{kMebSpi, {7, 8}, {0x07, 0x0F}, "Error reading TEB Node Killer through SPI"},
     .required = true,
     .id =     {kTebSpi, {7, 7}, {0x0F, 0x0F}, "Error reading TEB board ID through SPI"},
     .carriesAdapter = true},
    // The TEB's tells the same of a PEB, which is held in reset until the TEB lets it go.
    {.name = "PEB", .board = &EmulatorConf::peb, .shortestChain = 4, .idcodeWord = 4,
     .answer = BoardRegister{kTebSpi, {6, 6}, {0x01, 0x01}, "Error reading PEB Node Killer through SPI"},
     .reset =  BoardRegister{kTebSpi, {1, 1}, {0xFF, 0xFF}, "Error releasing PEB reset through SPI"},
     .id =     {kPebSpi, {7, 7}, {0x0F, 0x0F}, "Error reading PEB board ID through SPI"}},
};

// Where the FPGAs' idcodes are among the chain's words, by the chain's length and the boards that answered. A chain
// that no row describes is refused.
constexpr ChainLayout kChainLayouts[] = {
//   length  boards  MEB  TEB      PEB      FPGA
    {2,      1,      {2,  kAbsent, kAbsent}},
    {3,      2,      {4,  kAbsent, kAbsent}},
    {4,      2,      {6,  4,       kAbsent}},
    {4,      3,      {6,  kAbsent, kAbsent}},
    {5,      3,      {8,  6,       kAbsent}},
    {6,      3,      {10, 6,       8}},
    {7,      3,      {12, 6,       kAbsent}},
};
// clang-format on

struct StatusMeaning {
    uint8_t status;
    const char* trace;
    OmbrelError error;
};

constexpr StatusMeaning kFailingStatuses[] = {
    {1, "Unknown request to firmware", OmbrelError::BadRequest},
    {2, "Unknown firmware error", OmbrelError::Firmware},
    {3, "Unknown param to firmware", OmbrelError::UnknownParameter},
    {4, "Bad param in firmware command", OmbrelError::BadParameter},
    {5, "MENDO too old", OmbrelError::FirmwareTooRecent},
    {13, nullptr, OmbrelError::UnstableAfterLoad},
    {14, nullptr, OmbrelError::NotReadyToLoad},
    {15, nullptr, OmbrelError::LoadSequence},
    {16, "I2C NACK", OmbrelError::I2cNoAnswer},
    {17, "I2C error", OmbrelError::I2c},
    {18, nullptr, OmbrelError::JtagChain},
};

constexpr uint8_t kGoodStatuses[] = {0, 6, 7, 8, 9, 10, 12};

uint8_t ByteOf(uint32_t word, int index) {
    return static_cast<uint8_t>(word >> (8 * index));
}

}  // namespace

cPeriphCmd::cPeriphCmd(cOmbrel& owner, uint8_t readRequest, uint8_t writeRequest, int id, bool valid)
    : readRequest_(readRequest), writeRequest_(writeRequest), valid_(valid), id_(id), owner_(owner) {}

bool cPeriphCmd::Read(uint16_t reg, std::span<uint8_t> data) {
    return valid_ ? owner_.PeriphRead(readRequest_, id_, reg, data)
                  : owner_.Errors().Fail(OmbrelError::PeripheralParameter);
}

bool cPeriphCmd::Write(uint16_t reg, std::span<const uint8_t> data) {
    return valid_ ? owner_.PeriphWrite(writeRequest_, id_, reg, data)
                  : owner_.Errors().Fail(OmbrelError::PeripheralParameter);
}

cPeriphCmdI2C::cPeriphCmdI2C(cOmbrel& owner, int id) : cPeriphCmd(owner, kReadI2c, kWriteI2c, id, id >= 1 && id <= 3) {
    if (id < 1 || id > 3) owner.Trace("Bad ID for I2C peripheral: %d", id);
}

cPeriphCmdSpi::cPeriphCmdSpi(cOmbrel& owner, int id) : cPeriphCmd(owner, kReadSpi, kWriteSpi, id, id >= 1 && id <= 5) {
    if (id < 1 || id > 5) owner.Trace("Bad ID for SPI peripheral: %d", id);
}

cOmbrel::cOmbrel(AbortPoll abortPoll) : abortPoll_(std::move(abortPoll)) {}

void cOmbrel::Configure(const Settings& settings) {
    link_.Configure(settings.usbLibrary, settings.emulators);
    key_ = settings.netlistKey;
}

void cOmbrel::Trace(const char* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    const std::string line = VFormat(format, arguments);
    va_end(arguments);
    if (trace_) {
        ErrorLog().Print("%s", line.c_str());
    } else {
        ErrorLog().RecordLine("%s", line.c_str());
    }
}

bool cOmbrel::Fail(OmbrelError error, const char* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    const std::string line = VFormat(format, arguments);
    va_end(arguments);
    Trace("%s", line.c_str());
    return errors_.Fail(error);
}

bool cOmbrel::CheckFirmwareStatus(uint8_t status) const {
    if (std::ranges::find(kGoodStatuses, status) != std::end(kGoodStatuses)) return true;
    const auto* meaning = std::ranges::find(kFailingStatuses, status, &StatusMeaning::status);
    if (meaning == std::end(kFailingStatuses)) {
        return Fail(OmbrelError::Firmware, "Received an unknown error code from firmware: 0x%04hx",
                    static_cast<unsigned short>(status));
    }
    if (meaning->trace) Trace("%s", meaning->trace);
    return errors_.Fail(meaning->error);
}

bool cOmbrel::Request(std::initializer_list<Field> fields) {
    uint8_t status = 0;
    return link_.Transact(kControl, 1, &status, fields) && CheckFirmwareStatus(status);
}

bool cOmbrel::CheckMonitorCompatibility(uint8_t first, uint8_t second, MonitorVersions& versions) {
    uint8_t status = 0;
    uint8_t unused = 0;
    if (!link_.Transact(kControl, 8, nullptr, {Field::Byte(kCheckCompat), Field::Word(first), Field::Word(second)})
        || !link_.ScanAnswer(kControl,
                             {Slot::Byte(status), Slot::Byte(unused), Slot::Word(versions.firmwareMajor),
                              Slot::Word(versions.firmwareMinor), Slot::Byte(versions.bootcodeMajor),
                              Slot::Byte(versions.bootcodeMinor)})
        || !CheckFirmwareStatus(status)) {
        return false;
    }
    const int minMajor = link_.Generation() == 1 ? 1 : 0;
    const int minMinor = link_.Generation() == 1 ? 0 : 9;
    if (versions.firmwareMajor < minMajor
        || (versions.firmwareMajor == minMajor && versions.firmwareMinor < minMinor)) {
        return Fail(OmbrelError::FirmwareTooOld, "Detected firmware version %d.%d is too old (min requested: %d.%d)",
                    versions.firmwareMajor, versions.firmwareMinor, minMajor, minMinor);
    }
    if (versions.bootcodeMajor == 0) {
        return Fail(OmbrelError::UnsupportedEmulator,
                    "Detected EEPROM bootcode version %d.%d is too old (min requested: %d.%d)", versions.bootcodeMajor,
                    versions.bootcodeMinor, 1, 0);
    }
    return true;
}

namespace {

int GenerationIndex(const cOmbrel& emulator) {
    return emulator.Generation() == 1 ? 1 : 0;
}

bool ReadBoardRegister(cOmbrel& emulator, const BoardRegister& field, uint8_t& value) {
    const int generation = GenerationIndex(emulator);
    value = 0;
    if (field.mask[generation] == 0) return true;
    if (!cPeriphCmdSpi(emulator, field.spi).Read(field.reg[generation], {&value, 1})) {
        emulator.Trace("%s", field.failure);
        return false;
    }
    value &= field.mask[generation];
    return true;
}

ChainWords WordsOf(std::span<const uint8_t, 4 * kChainWords> raw) {
    ChainWords words{};
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] =
            static_cast<uint32_t>(raw[4 * i]) << 24 | raw[4 * i + 1] << 16 | raw[4 * i + 2] << 8 | raw[4 * i + 3];
    }
    return words;
}

/// Fills the board's part of `conf` when it answers; `found` tells whether it did.
bool FindBoard(cOmbrel& emulator, const BoardRow& row, const ChainWords& words, EmulatorConf& conf, bool& found) {
    found = true;
    if (row.answer) {
        uint8_t answer = 0;
        if (!ReadBoardRegister(emulator, *row.answer, answer)) return false;
        found = answer == row.answer->mask[GenerationIndex(emulator)];
        if (!found && row.required) {
            return emulator.Fail(OmbrelError::TebConnection, "TEB badly connected: no killer = 0x%02hx",
                                 static_cast<unsigned short>(answer));
        }
        if (!found) return true;
    }

    EmulatorConf::Board& board = conf.*row.board;
    board.idcode = words[row.idcodeWord];
    board.architecture = ByteOf(words[row.idcodeWord + 1], 0);
    board.type = ByteOf(words[row.idcodeWord + 1], 1);
    board.version = ByteOf(words[row.idcodeWord + 1], 2);
    if (row.reset) {
        const uint8_t release = 0;
        if (!cPeriphCmdSpi(emulator, row.reset->spi).Write(row.reset->reg[GenerationIndex(emulator)], {&release, 1})) {
            emulator.Trace("%s", row.reset->failure);
            return false;
        }
    }
    uint8_t low = 0;
    uint8_t high = 0;
    if (!ReadBoardRegister(emulator, row.id, low) || !ReadBoardRegister(emulator, row.idHigh, high)) return false;
    board.boardId = static_cast<uint16_t>(low + high * 256);

    // The adapter is optional, and one that is not there refuses the read.
    if (row.carriesAdapter && !Attempt([&] {
            return cPeriphCmdI2C(emulator, kAdapterI2c).Read(0, {&conf.adapterId, 1});
        })) {
        emulator.Trace("Can not read adapter ident: assume that there is no adapter");
        conf.adapterId = EmulatorConf::kNone;
    }
    return true;
}

}  // namespace

bool cOmbrel::GetEmulatorConf(EmulatorConf& conf) {
    uint8_t status = 0;
    uint8_t unused = 0;
    uint16_t length = 0;
    std::array<uint8_t, 4 * kChainWords> raw{};
    if (!link_.Transact(kControl, 60, nullptr, {Field::Byte(kEmuConf)})
        || !link_.ScanAnswer(kControl, {Slot::Byte(status), Slot::Byte(unused), Slot::Word(length), Slot::Bytes(raw)})
        || !CheckFirmwareStatus(status)) {
        return false;
    }
    if (length < kShortestChain || length > kLongestChain) {
        return Fail(OmbrelError::ChainLength, "Bad number of devices in JTAG chain: %d", length);
    }
    const ChainWords words = WordsOf(raw);

    conf = {};
    size_t boards = 0;
    for (const BoardRow& row : kBoards) {
        if (length < row.shortestChain) break;
        bool found = false;
        if (!FindBoard(*this, row, words, conf, found)) return false;
        boards += found ? 1 : 0;
    }
    const auto* layout = std::ranges::find_if(kChainLayouts, [&](const ChainLayout& candidate) {
        return candidate.length == length && candidate.boards == boards;
    });
    if (layout == std::end(kChainLayouts)) {
        return Fail(OmbrelError::ChainLength, "Too many devices in JTAG chain without PEB: %d", length);
    }
    for (size_t i = 0; i < std::size(kBoards); ++i) {
        if (layout->fpgaWord[i] != kAbsent) (conf.*kBoards[i].board).fpgaIdcode = words[layout->fpgaWord[i]];
    }

    for (const BoardRow& row : kBoards) {
        const EmulatorConf::Board& board = conf.*row.board;
        Trace("%s archi 0x%02hx, type 0x%02hx, board 0x%02hx, pldVer 0x%02hx, idcode 0x%08lx, FPGA idcode 0x%08lx",
              row.name, static_cast<unsigned short>(board.architecture), static_cast<unsigned short>(board.type),
              static_cast<unsigned short>(board.boardId), static_cast<unsigned short>(board.version),
              static_cast<unsigned long>(board.idcode), static_cast<unsigned long>(board.fpgaIdcode));
    }
    Trace("Adaptor 0x%02hx", static_cast<unsigned short>(conf.adapterId));
    return true;
}

bool cOmbrel::ConfigureChannel1ForDebug() {
    return Request({Field::Byte(kConfChan1), Field::Word(1)});
}

bool cOmbrel::EmuReset(int mode) {
    constexpr uint16_t kValues[] = {3, 2, 1};
    if (mode < 0 || mode > 2) return Fail(OmbrelError::BadParameter, "Bad parameter in EmuReset: %d", mode);
    return Request({Field::Byte(kEmuReset), Field::Word(kValues[mode])});
}

bool cOmbrel::SendNetlistChunk(std::span<const uint8_t> bytes) {
    return link_.FormatRequest(kBulk, {Field::Bytes(bytes)}) && link_.PostRequest(kBulk);
}

bool cOmbrel::DownloadFPGA(const platform::Path& path, bool armFirst, bool waitForEnd) {
    if ((!armFirst || Request({Field::Byte(kArmLoad)})) && SendNetlist(path) && (!waitForEnd || WaitLoadDone())) {
        return true;
    }
    uint8_t status = 0;
    link_.Transact(kControl, 1, &status, {Field::Byte(kAbortLoad)});
    return false;
}

bool cOmbrel::SendNetlist(const platform::Path& path) {
    const std::string name = platform::PathToText(path);
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail(OmbrelError::FileOpen, "Failure opening %s", name.c_str());
    file.seekg(0, std::ios::end);
    const long length = static_cast<long>(file.tellg()) - 1;
    file.seekg(0);
    Trace("DownloadFPGA(%s: Size=%ld)", name.c_str(), length);
    if (length <= 0) return errors_.Fail(OmbrelError::FileRead);

    char codec = 0;
    if (!file.get(codec)) return Fail(OmbrelError::FileRead, "DownloadFPGA can't read Codec Id");
    const auto mode = static_cast<uint8_t>(codec);
    if (mode != 0 && mode != 1) return Fail(OmbrelError::CryptMode, "Unknown crypt mode (%d)", mode);
    const NetlistCipher cipher(key_);

    const auto whole = static_cast<size_t>(length);
    // Chunks are whole cipher blocks; a netlist shorter than one block goes as it is.
    size_t chunk = std::min<size_t>(link_.GetMessageMaxSize(kBulk), whole) / 8 * 8;
    if (chunk == 0) chunk = whole;
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(chunk);
    } catch (const std::bad_alloc&) {
        return errors_.Fail(OmbrelError::OutOfMemory);
    }
    for (size_t done = 0; done < whole;) {
        const size_t wanted = std::min(chunk, whole - done);
        file.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(wanted));
        const auto got = static_cast<size_t>(file.gcount());
        if (got != wanted) {
            return file.bad() ? Fail(OmbrelError::FileRead, "file error = %s", "read failure")
                              : Fail(OmbrelError::FileRead, "file error: %ld bytes read while %ld expected",
                                     static_cast<long>(got), static_cast<long>(wanted));
        }
        const std::span<uint8_t> bytes(buffer.data(), wanted);
        if (mode == 1) cipher.Decipher(bytes);
        if (!SendNetlistChunk(bytes)) return false;
        done += wanted;
    }
    return true;
}

bool cOmbrel::WaitLoadDone() {
    const std::vector<uint8_t> zeros(link_.Generation() == 1 ? 137 : 38, 0);
    if (!SendNetlistChunk(zeros)) return false;
    const platform::Deadline deadline(10s);
    for (;;) {
        uint8_t status = 0;
        if (!link_.Transact(kControl, 1, &status, {Field::Byte(kLoadStat)}) || !CheckFirmwareStatus(status)) {
            return false;
        }
        if (status == kInitDone) return true;
        if (status != kLoading && status != kConfDone) {
            return Fail(OmbrelError::Load, "Unexpected load status: %d", status);
        }
        if (deadline.Expired()) return Fail(OmbrelError::LoadTimeout, "Timeout reached while loading");
        platform::Sleep(50ms);
    }
}

bool cOmbrel::ConfigureClock(uint32_t output0KHz, uint32_t output1KHz) {
    constexpr uint32_t kReferenceKHz = 32000;
    cPeriphCmdSpi meb(*this, kMebSpi);
    const uint8_t stop = 0x00;
    const uint8_t hold = 0x80;
    const uint8_t run = 0x10;
    if (!meb.Write(kMebClockControl, {&stop, 1}) || !meb.Write(kMebClockControl, {&hold, 1})) return false;

    cPllConfigurator pll(errors_, kReferenceKHz, true, false, true);
    if ((output0KHz != 0 && !pll.computeParameters(output0KHz, 0))
        || (output1KHz != 0 && !pll.computeParameters(output1KHz, 1))) {
        return false;
    }
    if (!WritePll(pll.RegisterImage()) || !meb.Write(kMebClockControl, {&run, 1})) return false;
    platform::Sleep(30ms);
    return true;
}

bool cOmbrel::WritePll(std::span<const uint8_t> image) {
    constexpr int kWrites = 3;
    cPeriphCmdI2C chip(*this, kPllI2c);
    for (int repeat = 0; repeat < kWrites; ++repeat) {
        // A write that is to be tried again has not failed yet; only the last one's failure is the clock's.
        const auto write = [&] { return chip.Write(0, image); };
        if (repeat + 1 < kWrites ? Attempt(write) : write()) return true;
        Trace("PLL.Write returned error, i2cRepeat=%d", repeat);
    }
    return false;
}

bool cOmbrel::ConfigurePowerFollower(int source) {
    constexpr uint8_t kSourceBits = 0x0C;
    if (source != 0 && source != 1) {
        return Fail(OmbrelError::PeripheralParameter, "Unmanaged power follower input source: %d", source);
    }
    cPeriphCmdSpi meb(*this, kMebSpi);
    uint8_t value = 0;
    if (!meb.Read(kMebPowerFollower, {&value, 1})) return false;
    const auto wanted = static_cast<uint8_t>((value & ~kSourceBits) | (source == 1 ? 0x04 : 0x00));
    return wanted == value || meb.Write(kMebPowerFollower, {&wanted, 1});
}

bool cOmbrel::PeriphRead(uint8_t request, int id, uint16_t reg, std::span<uint8_t> data) {
    uint8_t status = 0;
    uint8_t unused = 0;
    return link_.Transact(kControl, static_cast<uint32_t>(data.size()) + 2, nullptr,
                          {Field::Byte(request), Field::Word(reg), Field::Word(static_cast<uint32_t>(id))})
        && link_.ScanAnswer(kControl, {Slot::Byte(status), Slot::Byte(unused), Slot::Bytes(data)})
        && CheckFirmwareStatus(status);
}

bool cOmbrel::PeriphWrite(uint8_t request, int id, uint16_t reg, std::span<const uint8_t> data) {
    uint8_t status = 0;
    return link_.Transact(
               kControl, 1, &status,
               {Field::Byte(request), Field::Word(reg), Field::Word(static_cast<uint32_t>(id)), Field::Bytes(data)})
        && CheckFirmwareStatus(status);
}

}  // namespace kelmora::mendo
