#include "plugin-jtagswd/flash/flash_loader.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/chip_keys.h"
#include "platform/files.h"
#include "plugin-jtagswd/device/family_table.h"
#include "plugin-jtagswd/device/sector_map.h"
#include "plugin-jtagswd/probe/cortex_m.h"
#include "plugin-jtagswd/probe/poll.h"
#include "plugin-jtagswd/routines/parameters.h"

namespace kelmora::jtagswd {
namespace {

using enum ProbeResultCode;
using namespace std::chrono_literals;

constexpr uint32_t kArmDebugPort = 0x477;
constexpr uint32_t kUsualIdAddress = 0xE0042000;
constexpr uint32_t kClockedIdAddress = 0x40004000;
constexpr uint32_t kOtherIdAddresses[] = {0x40015800, 0x5C001000, kClockedIdAddress};

constexpr uint32_t kLongestChunk = 2048;
constexpr uint32_t kBlankPattern = 0xFFFFFFFF;

static_assert(sizeof(LoaderParameters) == 28 && offsetof(BlankCheckParameters, pattern) == 16);

constexpr uint32_t Field(const RoutineLayout& layout, size_t offset) {
    return layout.parameters + static_cast<uint32_t>(offset);
}

constexpr uint32_t BufferOf(const RoutineLayout& loader) {
    return Field(loader, sizeof(LoaderParameters));
}

std::array<uint8_t, sizeof(ChunkBlock)> Encode(const ChunkBlock& block) {
    std::array<uint8_t, sizeof(ChunkBlock)> bytes{};
    auto next = bytes.begin();
    for (const uint32_t word : {block.eraseSelector, block.eraseEnd, block.start, block.end}) {
        next = std::ranges::copy(BytesOf(word), next).out;
    }
    return bytes;
}

}  // namespace

ProbeResultCode cFlashLoader::IdentifyDevice() {
    std::array<uint32_t, 2> codes{};
    RETURN_ON_FAILURE(link_.ReadIdCodes(codes));
    if ((codes[0] & 0xFFF) != kArmDebugPort) return UnknownTarget;

    uint32_t id = 0;
    RETURN_ON_FAILURE(ReadDeviceId(id));
    if (HasTwin(id)) {
        uint32_t cpuid = 0;
        RETURN_ON_FAILURE(link_.ReadWord(cortex::kCpuid, cpuid));
        id = TellTwinsApart(cpuid);
    }
    const Chip* chip = FindChip(id);
    if (!chip) return UnknownTarget;
    chip_ = *chip;
    parallelism_ = FamilyOf(chip_).parallelism;
    return Ok;
}

ProbeResultCode cFlashLoader::ReadDeviceId(uint32_t& id) {
    uint32_t word = 0;
    // The smallest cores have nothing at the usual address, and fault.
    id = Succeeded(link_.ReadWord(kUsualIdAddress, word)) ? DeviceIdIn(word) : 0;
    for (const uint32_t address : kOtherIdAddresses) {
        if (id != 0) break;
        RETURN_ON_FAILURE(link_.ReadWord(address, word));
        id = DeviceIdIn(word, address == kClockedIdAddress);
    }
    return Ok;
}

ProbeResultCode cFlashLoader::ProgramFlash(uint32_t address, ConstByteSpan data, bool erase) {
    const RoutineFile& loader = LoaderOf(chip_);
    const uint32_t bufferOffset = BufferOf(loader.layout) - KELMORA_RAM_START;
    if (data.size() % 4 != 0 || chip_.ramSize <= bufferOffset) return BadBlockLength;
    const size_t chunkSize = std::min(chip_.ramSize - bufferOffset, kLongestChunk);

    RETURN_ON_FAILURE(PrepareLoader(loader));
    for (size_t done = 0; done < data.size(); done += chunkSize) {
        const ConstByteSpan chunk = data.subspan(done, std::min(chunkSize, data.size() - done));
        RETURN_ON_FAILURE(ProgramChunk(loader.layout, address + static_cast<uint32_t>(done), chunk, erase));
    }
    return link_.WriteWord(cortex::kVtor, KELMORA_FLASH_START);
}

ProbeResultCode cFlashLoader::PrepareLoader(const RoutineFile& loader) {
    RETURN_ON_FAILURE(Download(loader));
    RETURN_ON_FAILURE(link_.WriteWord(cortex::kVtor, KELMORA_RAM_START));

    const std::pair<size_t, uint32_t> parameters[] = {{offsetof(LoaderParameters, parallelism), parallelism_},
                                                      {offsetof(LoaderParameters, registerBase), chip_.registerBase},
                                                      {offsetof(LoaderParameters, pageSize), chip_.pageSize}};
    for (const auto& [offset, value] : parameters) {
        if (value != 0) RETURN_ON_FAILURE(link_.WriteWord(Field(loader.layout, offset), value));
    }
    return AddBreakpoints(loader.layout);
}

ProbeResultCode cFlashLoader::ProgramChunk(const RoutineLayout& layout, uint32_t start, ConstByteSpan data,
                                           bool erase) {
    const uint32_t end = start + static_cast<uint32_t>(data.size());
    ChunkBlock block{start, erase ? end : start, start, end};
    if (chip_.loader == Loader::Wendril) {
        block.eraseSelector = erase ? SectorIndex(start).value_or(KELMORA_NO_SECTOR) : KELMORA_NO_SECTOR;
    }

    RETURN_ON_FAILURE(RefreshIndependentWatchdogs());
    RETURN_ON_FAILURE(RefreshWindowWatchdog());
    RETURN_ON_FAILURE(link_.WriteMemory(Field(layout, offsetof(LoaderParameters, chunk)), Encode(block)));
    RETURN_ON_FAILURE(link_.WriteMemory(BufferOf(layout), data));
    return RunToDone(layout, 5s, kNoPause);
}

std::optional<uint32_t> cFlashLoader::SectorIndex(uint32_t address) const {
    const auto sector = SectorAt(chip_, {}, address);
    if (!sector) return std::nullopt;
    return SectorNumber(chip_, {}, sector->index);
}

ProbeResultCode cFlashLoader::BlankCheck(uint32_t first, uint32_t last, uint32_t& firstNonBlank) {
    const RoutineLayout& layout = kBlankCheckFile.layout;
    const uint32_t firstField = Field(layout, offsetof(BlankCheckParameters, first));
    RETURN_ON_FAILURE(Download(kBlankCheckFile));
    RETURN_ON_FAILURE(link_.WriteWord(firstField, first));
    RETURN_ON_FAILURE(link_.WriteWord(Field(layout, offsetof(BlankCheckParameters, last)), last));
    RETURN_ON_FAILURE(link_.WriteWord(Field(layout, offsetof(BlankCheckParameters, pattern)), kBlankPattern));
    RETURN_ON_FAILURE(AddBreakpoints(layout));

    uint32_t stopAddress = 0;
    const ProbeResultCode result = Run(layout, 5s, 1ms, true, stopAddress);
    if (!Succeeded(result)) return result == RoutineTimedOut ? RoutineFailed : result;
    if (stopAddress == layout.done) return Ok;
    return stopAddress == layout.error && Succeeded(link_.ReadWord(firstField, firstNonBlank)) ? NotBlank
                                                                                               : RoutineFailed;
}

ProbeResultCode cFlashLoader::WriteOptionByte(uint32_t value, uint32_t address) {
    const OptionRoutine& routine = OptionRoutineOf(chip_);
    RETURN_ON_FAILURE(Download(routine.image));
    RETURN_ON_FAILURE(link_.WriteWord(Field(routine.layout, offsetof(OptionParameters, value)), value));
    RETURN_ON_FAILURE(link_.WriteWord(Field(routine.layout, offsetof(OptionParameters, address)), address));
    RETURN_ON_FAILURE(AddBreakpoints(routine.layout));
    return RunToDone(routine.layout, 3s, 1ms);
}

ProbeResultCode cFlashLoader::Download(const RoutineFile& file) {
    std::error_code error;
    const auto content = platform::ReadWholeFile(platform::Locate(folder_, file.name), error);
    if (!content) return error == std::errc::no_such_file_or_directory ? RoutineMissing : RoutineUnreadable;

    std::vector<uint8_t> image(content->begin(), content->end());
    image.resize((image.size() + 3) / 4 * 4);
    return Download(image);
}

ProbeResultCode cFlashLoader::Download(ConstByteSpan image) {
    std::vector<uint8_t> readBack(image.size());
    RETURN_ON_FAILURE(link_.WriteMemory(KELMORA_RAM_START, image));
    RETURN_ON_FAILURE(link_.ReadMemory(KELMORA_RAM_START, readBack));
    return std::ranges::equal(image, readBack) ? Ok : ReadBackDiffers;
}

ProbeResultCode cFlashLoader::AddBreakpoints(const RoutineLayout& layout) {
    RETURN_ON_FAILURE(link_.AddBreakpoint(layout.done));
    return link_.AddBreakpoint(layout.error);
}

ProbeResultCode cFlashLoader::Run(const RoutineLayout& layout, platform::Duration timeout, platform::Duration pause,
                                  bool refreshWindowWatchdog, uint32_t& stopAddress) {
    RETURN_ON_FAILURE(link_.WriteCoreRegister(CoreRegister::Pc, layout.entry));
    RETURN_ON_FAILURE(link_.WriteCoreRegister(CoreRegister::Msp, layout.stack));
    RETURN_ON_FAILURE(link_.RunCore());

    CoreStatus status{};
    ProbeResultCode result = Ok;
    const bool stopped = PollUntil(timeout, pause, [&] {
        if (refreshWindowWatchdog) result = RefreshWindowWatchdog();
        if (Succeeded(result)) result = link_.GetCoreStatus(status);
        return !Succeeded(result) || status != CoreStatus::Running;
    });
    RETURN_ON_FAILURE(result);
    if (!stopped) return RoutineTimedOut;
    return status == CoreStatus::LockUp ? RoutineFailed : link_.ReadCoreRegister(CoreRegister::Pc, stopAddress);
}

ProbeResultCode cFlashLoader::RunToDone(const RoutineLayout& layout, platform::Duration timeout,
                                        platform::Duration pause) {
    uint32_t stopAddress = 0;
    RETURN_ON_FAILURE(Run(layout, timeout, pause, false, stopAddress));
    return stopAddress == layout.done ? Ok : RoutineFailed;
}

ProbeResultCode cFlashLoader::RefreshIndependentWatchdogs() {
    const Watchdogs& watchdogs = FamilyOf(chip_).watchdogs;
    for (const uint32_t key : {watchdogs.independent, watchdogs.secondIndependent}) {
        if (key != 0) RETURN_ON_FAILURE(link_.WriteWord(key, KELMORA_WATCHDOG_RELOAD_KEY));
    }
    return Ok;
}

ProbeResultCode cFlashLoader::RefreshWindowWatchdog() {
    const uint32_t control = FamilyOf(chip_).watchdogs.window;
    return control != 0 ? link_.WriteWord(control, Watchdogs::kLongestWindowCount) : Ok;
}

}  // namespace kelmora::jtagswd
