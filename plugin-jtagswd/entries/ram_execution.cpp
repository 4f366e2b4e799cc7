#include <algorithm>
#include <new>
#include <vector>

#include "plugin-jtagswd/entries/operations.h"

namespace kelmora::jtagswd {
namespace {

constexpr char kTitle[] = "Execute a file in RAM";

void Announce(const std::string& step) {
    ReportMessage("%s: %s", kTitle, step.c_str());
}

bool RequireInRam(const char* what, bool inRam, uint32_t address, uint32_t first, uint32_t last) {
    return inRam || ReportError("%s found in file 0x%X not in RAM range address 0x%X-0x%X", what, address, first, last);
}

/// The stack grows down from its pointer, which may therefore lie just past the RAM's end, as an ordinary link puts
/// it, but not on its first byte, below which there is no room.
bool IsStackInRam(uint32_t stackPointer, uint32_t first, uint32_t last) {
    return stackPointer > first && uint64_t{stackPointer} <= uint64_t{last} + 1;
}

bool Start(Target& target, ConstByteSpan image, uint32_t first, uint32_t last) {
    Announce("Loading file in RAM");
    if (!target.WriteRamImage(first, image)) return ReportError("Problem while downloading in RAM");

    std::array<uint8_t, 8> vectors{};
    std::copy_n(image.begin(), std::min(image.size(), vectors.size()), vectors.begin());
    const uint32_t stackPointer = WordAt(vectors);
    const uint32_t start = WordAt(vectors, 4);
    if (!RequireInRam("Stack Pointer value", IsStackInRam(stackPointer, first, last), stackPointer, first, last)) {
        return ReportError("Stack Pointer value found in file not in RAM");
    }
    if (!RequireInRam("Start program address", start >= first && start <= last, start, first, last)) return false;

    Announce(Format("Start program in RAM at Address 0x%X with SP set to value 0x%X", start, stackPointer));
    return target.StartInRam(start, stackPointer) || ReportError("Problem while trying to start program in RAM");
}

bool Stop(Target& target, uint32_t first, ConstByteSpan zeros) {
    if (!target.ResetDevice()) return ReportError("Problem while trying to Reset device. Apply a Power On Reset");
    Announce("Reinitializing RAM content to 00");
    return target.WriteRamImage(first, zeros) || ReportError("Problem while writing to reinitialize RAM");
}

}  // namespace

bool ExecuteInRam(Session& session, const uint8_t* image, uint32_t first, uint32_t last) {
    Target& target = session.target;
    if (!target.tool.IsJtag() && !target.tool.IsSwd()) return true;
    if (!image || last < first) return false;

    std::vector<uint8_t> zeros;
    try {
        zeros.resize(size_t{last - first} + 1);
    } catch (const std::bad_alloc&) {
        return ReportError("Not enough memory available");
    }

    Announce("Checking hardware and device");
    if (!session.InitDevice()) return false;
    if (target.protection.readProtected) return ReportError("%s: Device is protected", kTitle);
    if (!Start(target, {image, zeros.size()}, first, last)) return false;

    const std::string running = Format("%s: Execution on going, press OK to Stop", kTitle);
    ReportMessage("%s", running.c_str());
    platform::Notify(kTitle, running);
    return Stop(target, first, zeros);
}

}  // namespace kelmora::jtagswd
