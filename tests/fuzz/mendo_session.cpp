/*
 * Runs one debugger session on a bench chip while the link's answers are edited, then compares the
 * chip's flash with what the session believed it wrote. The edits are in force from before the
 * open until after the close and the error text, and an empty list then replaces them. The
 * comparison counts only if the download and the read-back both succeeded.
 */
#include "tests/fuzz/mendo_session.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace kelmora::fuzz {

namespace {

constexpr char kChip[] = "QOR8-32K";
constexpr uint32_t kFlash = 0x8000;

}  // namespace

MendoSession::MendoSession(const std::string& driver, std::optional<std::string> option)
    : product_(driver), option_(std::move(option)) {
    bench_.Set("BivoChip", kChip);
}

void MendoSession::Run(const uint8_t* edits, size_t size) const {
    // The bench outlives the run, so what one input programmed must go before the next starts.
    std::filesystem::remove_all(bench_ / kChip);
    product_.Edit(edits, size);

    const char* options = option_ ? option_->c_str() : nullptr;
    std::array<uint8_t, 130> bytes{};
    // 13 is odd, so at * 13 modulo 256 gives 130 different values (byte 20 is 260 - 256 = 4), and
    // a shifted block cannot pass for the right one.
    for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<uint8_t>(at * 13);
    bool readBack = false;
    if (DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, options ? 1 : 0, &options, nullptr) == DI_OK
        && DiMendoInitIO(nullptr) == DI_OK && DiMendoSetConfig(kChip) == DI_OK) {
        std::array<di_value_t, bytes.size()> values{};
        DiMemoryRead(di_make_addr(kFlash), values.data(), 16);
        // The order matters: `values` is read again after the download, so a match cannot come
        // from the first read.
        readBack =
            DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, bytes.size(), di_make_addr(kFlash), bytes.data())
                == DI_OK
            && DiMemoryRead(di_make_addr(kFlash), values.data(), values.size()) == DI_OK
            && std::ranges::equal(values, bytes, {}, [](const di_value_t& value) { return value.bytes[7]; });
    }
    // Runs also when the open or the configuration failed.
    DiMendoClose(0);
    const char* reason = nullptr;
    DiErrorGetMessage(&reason);
    product_.Edit(nullptr, 0);

    // A link that lies can fool one step, but a download that reads back as written must be in the chip.
    if (readBack && !std::equal(bytes.begin(), bytes.end(), bench_.Flash(kChip).begin())) {
        Broken("a download that read back is in the chip");
    }
}

}  // namespace kelmora::fuzz
