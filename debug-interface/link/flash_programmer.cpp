#include "debug-interface/link/flash_programmer.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "debug-interface/link/link_log.h"
#include "debug-interface/link/monitor_image.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace kelmora::mendo {
namespace {

/// By CtrleeMode.
constexpr std::array<uint8_t, 7> kCr2Values{0x00, 0x10, 0x01, 0x00, 0x80, 0x20, 0x08};

constexpr uint8_t kEndOfProgramming = 0x04;
constexpr uint8_t kWriteToProtectedPage = 0x01;

constexpr size_t kMonitorSize = 512;
constexpr size_t kMaxBufferSize = 4100;
constexpr uint32_t kMonitorParameters = 0x000F;
constexpr uint32_t kParameterSize = 20;

constexpr uint32_t kProgramCounter = 0x7F01;
constexpr uint32_t kConditionCodes = 0x7F0A;
/// Pieces of RAM closer than this are saved as one.
constexpr uint32_t kRamGapWorthReading = 256;
constexpr uint8_t kInterruptsMasked = 0xE8;
constexpr uint32_t kDmCsr2 = 0x7F99;
constexpr uint8_t kStepEnable = 0x40;
constexpr uint8_t kFlush = 0x01;
constexpr uint8_t kStall = 0x08;

/// The programmer's lines go to the log's ring only.
void Note(const std::string& text) {
    ErrorLog().RecordLine("%s", text.c_str());
}

bool NoteFailure(const std::string& text) {
    Note(text);
    return false;
}

void Append(std::vector<uint8_t>& bytes, uint32_t number, int width) {
    while (width-- > 0) bytes.push_back(static_cast<uint8_t>(number >> (8 * width)));
}

}  // namespace

size_t BlockRun::size() const {
    size_t size = 0;
    for (const auto& piece : pieces_) size += piece.size();
    return size;
}

std::span<const uint8_t> BlockRun::Span(size_t offset, size_t count) const {
    for (const auto& piece : pieces_) {
        if (offset < piece.size()) return piece.subspan(offset, count);
        offset -= piece.size();
    }
    return {};
}

BlockRun BlockRun::Sub(size_t offset, size_t count) const {
    BlockRun sub;
    size_t start = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const size_t end = start + pieces_[i].size();
        const size_t from = std::clamp(offset, start, end), to = std::clamp(offset + count, start, end);
        sub.pieces_[i] = pieces_[i].subspan(from - start, to - from);
        start = end;
    }
    return sub;
}

void BlockRun::CopyTo(size_t offset, std::span<uint8_t> to) const {
    const BlockRun taken = Sub(offset, to.size());
    for (const auto& piece : taken.pieces_) {
        std::ranges::copy(piece, to.begin());
        to = to.subspan(piece.size());
    }
}

std::chrono::seconds cBivoProgPlenk::SetTimeout(std::chrono::seconds timeout) {
    Note("cBivoProgPlenk::SetTimeout()");
    return std::exchange(timeout_, timeout);
}

bool cBivoProgPlenk::SetCtrleeMode(CtrleeMode mode) {
    const auto index = static_cast<size_t>(mode);
    if (index >= kCr2Values.size()) return Fail(ProgError::BadParameter, "Unknown Parameter for CTRLEE register mode");
    const uint8_t pair[] = {kCr2Values[index], static_cast<uint8_t>(~kCr2Values[index])};
    return link_.MemoryWrite(parameters_.cr2Address, {pair, parameters_.hasNcr2 ? 2U : 1U})
        || Fail(ProgError::MemoryWrite, "Write error setting CTRLEE register mode");
}

bool cBivoProgPlenk::ReadStatus(uint8_t& status) {
    return link_.MemoryRead(parameters_.iapsrAddress, {&status, 1})
        || Fail(ProgError::MemoryRead, "Read error getting STATUS register");
}

bool cBivoProgPlenk::WaitStatus() {
    const platform::Deadline deadline(timeout_);
    const RecordingPause pause;
    uint8_t seen = 0;
    do {
        uint8_t status = 0;
        if (!ReadStatus(status)) {
            pause.End();
            return Fail(ProgError::Status, "Error reading status");
        }
        if (status & kEndOfProgramming) return true;
        seen |= status;
        if (Cancelled(&pause)) return false;
    } while (!deadline.Expired());
    pause.End();
    return seen & kWriteToProtectedPage ? Fail(ProgError::Protected, "Write to protected address") : TimedOut();
}

bool cBivoProgPlenk::ProgNBytesPlenk(uint32_t address, std::span<const uint8_t> data) {
    Note("cBivoProgPlenk::ProgNBytesPlenk()");
    if (!SetCtrleeMode(CtrleeMode::Byte)) return false;
    for (const uint8_t byte : data) {
        if (!WriteByte(address++, byte)) return Fail(ProgError::MemoryWrite, "Write Error during byte programming");
        if (!WaitStatus()) return false;
    }
    return true;
}

bool cBivoProgPlenk::ProgNBlockPlenk(uint32_t address, const BlockRun& data) {
    Note("cBivoProgPlenk::ProgNBlockPlenk()");
    const uint32_t size = parameters_.blockSize;
    if (size == 0 || data.size() % size != 0) return BadLength(size);
    for (uint32_t done = 0; done < data.size(); done += size) {
        if (done != 0 && Cancelled()) return false;
        const bool sent = Buffered([&] {
            return SetCtrleeMode(CtrleeMode::Block)
                && (link_.MemoryWrite(address + done, data.Span(done, size))
                    || Fail(ProgError::MemoryWrite, "Write Error during block programming"));
        });
        if (!sent || !WaitStatus()) return false;
    }
    return true;
}

bool cBivoProgPlenk::ProgramWithMonitor(uint32_t address, const BlockRun& data, CoreControl core) {
    const uint32_t pass = 2 * BufferSize();
    if (pass == 0 || data.empty() || data.size() % pass != 0) return BadLength(pass);
    std::array<uint8_t, kMonitorSize> monitor{};
    if (!ReadMonitor(monitor)) return false;

    ProgramState program;
    if (!SaveProgramState(program)) return false;
    const bool programmed = LoadMonitor(address, monitor, program)
        && (ExecuteRam(parameters_.monitorAddress, core, program.registers)
            || Fail(ProgError::MonitorStart, "Error trying to execute in ram"))
        && Buffered([&] { return FeedMonitor(data); });
    return RestoreProgramState(core, program) && programmed;
}

uint32_t cBivoProgPlenk::DoneFlag(int buffer) const {
    return parameters_.bufferAddress + (buffer == 1 ? 0 : BufferSize() + 2);
}

bool cBivoProgPlenk::ReadMonitor(std::span<uint8_t> image) const {
    const auto text = platform::ReadWholeFile(parameters_.monitorFile);
    if (!text) return Fail(ProgError::FileOpen, "Error opening monitor file");
    return ReadS19Image(*text, image) || Fail(ProgError::FileRead, "Error while reading monitor file");
}

/// The RAM is saved in as few reads as its pieces allow, and the core registers that starting the monitor changes.
bool cBivoProgPlenk::SaveProgramState(ProgramState& program) {
    const uint32_t buffers = 2 * (BufferSize() + 2);
    std::array<std::pair<uint32_t, uint32_t>, 3> pieces{
        {{kMonitorParameters, kMonitorParameters + kParameterSize},
         {parameters_.monitorAddress, parameters_.monitorAddress + kMonitorSize},
         {DoneFlag(1), DoneFlag(1) + buffers}}};
    std::ranges::sort(pieces);
    for (const auto& [first, end] : pieces) {
        if (!program.ram.empty()) {
            auto& [start, bytes] = program.ram.back();
            const uint32_t last = start + static_cast<uint32_t>(bytes.size());
            if (first <= last + kRamGapWorthReading) {
                bytes.resize(std::max(last, end) - start);
                continue;
            }
        }
        program.ram.emplace_back(first, std::vector<uint8_t>(end - first));
    }
    for (auto& [start, bytes] : program.ram) {
        if (!link_.MemoryRead(start, bytes)) return Fail(ProgError::MemoryRead, "Read error saving the RAM");
    }
    program.registers.resize(kConditionCodes + 1 - kProgramCounter);
    return link_.MemoryRead(kProgramCounter, program.registers)
        || Fail(ProgError::MemoryRead, "Read error saving the core registers");
}

/// The monitor, its parameters and its cleared flags go to RAM together, over what lies between them unchanged.
bool cBivoProgPlenk::LoadMonitor(uint32_t firstAddress, std::span<const uint8_t> monitor, const ProgramState& program) {
    std::vector<uint8_t> parameters;
    Append(parameters, parameters_.blocksPerBuffer, 1);
    Append(parameters, parameters_.blockSize, 1);
    Append(parameters, parameters_.hasNcr2 ? 1 : 0, 1);
    for (const uint32_t address : {parameters_.cr2Address, parameters_.cr2Address + 1, parameters_.iapsrAddress,
                                   ReadyFlag(1), DoneFlag(2), DoneFlag(2) + 1, ReadyFlag(2)}) {
        Append(parameters, address, 2);
    }
    Append(parameters, firstAddress, 3);

    auto ram = program.ram;
    const auto lay = [&](uint32_t address, std::span<const uint8_t> bytes) {
        for (auto& [start, piece] : ram) {
            if (address < start || address + bytes.size() > start + piece.size()) continue;
            std::ranges::copy(bytes, piece.begin() + (address - start));
        }
    };
    lay(parameters_.monitorAddress, monitor);
    lay(kMonitorParameters, parameters);
    constexpr uint8_t kCleared = 0;
    for (const uint32_t flag : {ReadyFlag(1), ReadyFlag(2), DoneFlag(1), DoneFlag(2)}) lay(flag, {&kCleared, 1});
    for (const auto& [start, piece] : ram) {
        if (!DownloadRam(start, piece)) return Fail(ProgError::MemoryWrite, "Error while downloading in ram");
    }

    // The monitor is started even when this write fails.
    if (!WriteByte(parameters_.startUpRegister, 0)) ErrorRegistry().Clear();
    return true;
}

bool cBivoProgPlenk::DownloadRam(uint32_t address, std::span<const uint8_t> data) {
    Note("cBivoProgPlenk::DownloadRam()");
    return link_.MemoryWrite(address, data) || Fail(ProgError::MemoryWrite, "Write Error during RAM downloading");
}

/// Starts the core at `address` with its stepping off, and the other registers as the program has them.
bool cBivoProgPlenk::ExecuteRam(uint32_t address, CoreControl core, std::span<const uint8_t> registers) {
    Note("cBivoProgPlenk::ExecuteRam()");
    std::vector<uint8_t> started(registers.begin(), registers.end());
    started[0] = 0;
    started[1] = static_cast<uint8_t>(address >> 8);
    started[2] = static_cast<uint8_t>(address);
    started.back() = kInterruptsMasked;
    // From here on the core's registers, and then its run control, may have changed, whatever the link answers.
    started_ = true;
    if (!link_.MemoryWrite(kProgramCounter, started)) return NoteFailure("Failed writing PCE,PCH,PCL regs");
    const uint8_t flushed = core.csr2 | kFlush;
    return (WriteControl(core, static_cast<uint8_t>(core.csr1 & ~kStepEnable), flushed)
            && WriteByte(kDmCsr2, static_cast<uint8_t>(flushed & ~kStall)))
        || NoteFailure("Failed reseting stall bit");
}

/// In one write where CSR1 lies just below CSR2.
bool cBivoProgPlenk::WriteControl(const CoreControl& core, uint8_t csr1, uint8_t csr2) {
    if (core.csr1Address + 1 == kDmCsr2) return link_.MemoryWrite(core.csr1Address, std::array{csr1, csr2});
    return WriteByte(core.csr1Address, csr1) && WriteByte(kDmCsr2, csr2);
}

/// Stalls the core where the program had it, with the pipe refilled from there, and gives the RAM back. Whatever has
/// cut the burst short, each of these is tried again, and a failed one does not keep the others from being made.
bool cBivoProgPlenk::RestoreProgramState(CoreControl core, const ProgramState& program) {
    bool restored = true;
    const auto retried = [&](const std::function<bool()>& write, const char* text) {
        constexpr int kAttempts = 3;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (write()) return;
        }
        restored = Fail(ProgError::MemoryWrite, text) && restored;
    };
    if (std::exchange(started_, false)) {
        const auto stalled = static_cast<uint8_t>((core.csr2 | kStall) & ~kFlush);
        retried([&] { return WriteControl(core, core.csr1, stalled); }, "Write error stalling the core");
        retried([&] { return link_.MemoryWrite(kProgramCounter, program.registers); },
                "Write error restoring the core registers");
        retried([&] { return WriteByte(kDmCsr2, stalled | kFlush); }, "Write error flushing the pipe");
    }
    for (const auto& piece : program.ram) {
        retried([&] { return link_.MemoryWrite(piece.first, piece.second); }, "Write error restoring the RAM");
    }
    return restored;
}

/// The monitor programs one buffer while the other is filled.
bool cBivoProgPlenk::FeedMonitor(const BlockRun& data) {
    const auto await = [&](int buffer) {
        const Waited waited = WaitProgDone(buffer);
        return waited == Waited::Done
            || (waited == Waited::Failed && Fail(ProgError::Buffer, "Error waiting prog done"));
    };
    const size_t size = BufferSize();
    for (size_t fill = 0; fill < data.size() / size; ++fill) {
        const int buffer = fill % 2 == 0 ? 1 : 2;
        if (fill != 0 && Cancelled()) return false;
        if (fill >= 2 && !await(buffer)) return false;
        if (!FillBuffer(buffer, data.Sub(fill * size, size)))
            return Fail(ProgError::MemoryWrite, "Error filling buffer");
    }
    return await(1) && await(2);
}

bool cBivoProgPlenk::FillBuffer(int buffer, const BlockRun& data) {
    if (data.size() > kMaxBufferSize) return NoteFailure("Error filling buffer (buffer too small)");
    std::vector<uint8_t> framed(data.size() + 2);
    data.CopyTo(0, std::span(framed).subspan(1, data.size()));
    framed.back() = 1;
    return link_.MemoryWrite(DoneFlag(buffer), framed)
        || Fail(ProgError::MemoryWrite, Format("Write Error filling buffer %d", buffer));
}

cBivoProgPlenk::Waited cBivoProgPlenk::WaitProgDone(int buffer) {
    const platform::Deadline deadline(timeout_);
    do {
        uint8_t done = 0;
        if (!link_.MemoryRead(DoneFlag(buffer), {&done, 1})) {
            Fail(ProgError::MemoryRead, Format("Read error getting Prog Done %d flag", buffer));
            return Waited::Failed;
        }
        if (done == 1) return Waited::Done;
        if (Cancelled()) return Waited::Cancelled;
    } while (!deadline.Expired());
    TimedOut();
    return Waited::Failed;
}

bool cBivoProgPlenk::Cancelled(const RecordingPause* pause) {
    if (!abortPoll_ || !abortPoll_()) return false;
    if (pause) pause->End();
    Note("Flash programming cancelled by user");
    link_.SetError(BivoError::Aborted);
    return true;
}

/// Gathered commands may go out only when the mode ends, so that result counts too. A mode that has not ended would
/// hold back every later command of the session, so ending it is tried again.
bool cBivoProgPlenk::Buffered(const std::function<bool()>& work) {
    constexpr int kAttempts = 3;
    const bool worked = link_.SetBufferedMode(true) && work();
    bool ended = link_.SetBufferedMode(false);
    for (int attempt = 1; !ended && attempt < kAttempts; ++attempt) {
        if (link_.SetBufferedMode(false)) return false;  // The first attempt's failure stands.
    }
    return ended && worked;
}

bool cBivoProgPlenk::Fail(ProgError error, const std::string& text) const {
    Note(text);
    return errors_.Fail(error);
}

bool cBivoProgPlenk::BadLength(uint32_t unit) const {
    return Fail(ProgError::BadParameter, Format("Error: Length to program must be a multiple of %u", unit));
}

bool cBivoProgPlenk::TimedOut() const {
    return Fail(ProgError::Timeout, Format("%ds timeout has expired", static_cast<int>(timeout_.count())));
}

}  // namespace kelmora::mendo
