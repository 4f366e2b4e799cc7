#include "simulator/bench.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/files.h"
#include "platform/text.h"

namespace kelmora::sim {
namespace {

constexpr std::string_view kFirstSettings =
    R"(# The simulated bench. It is read whenever a probe is opened; every key is optional.
# Chip = QOR32-410
# BivoChip = QOR8-32K
# Voltage = 3.3
)";

platform::Path BenchFolder() {
    const std::string_view chosen = TextOf(std::getenv("KELMORA_BENCH"));
    return chosen.empty() ? platform::UserDataFolder() / "Kelmora" / "bench" : platform::PathFromText(chosen);
}

/// Writes over the file in place: that is far quicker than replacing it, and a reader never finds it short.
void Store(const platform::Path& path, const void* bytes, size_t size) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    const bool sameSize = std::filesystem::file_size(path, ignored) == size;
    const auto file = platform::OpenFile(path, sameSize ? "r+b" : "wb");
    if (!file || (size != 0 && std::fwrite(bytes, size, 1, file.get()) != 1) || std::fflush(file.get()) != 0) {
        std::fprintf(stderr, "The simulated bench cannot write %s\n", platform::PathToText(path).c_str());
    }
}

template <typename Number>
Number Decimal(std::string_view text, Number fallback) {
    std::from_chars(text.data(), text.data() + text.size(), fallback);
    return fallback;
}

}  // namespace

Bench::Bench() : folder_(BenchFolder()) {
    const platform::Path path = folder_ / "bench.cnf";
    if (!platform::StampOf(path)) Store(path, kFirstSettings.data(), kFirstSettings.size());

    const std::string text = platform::ReadWholeFile(path).value_or("");
    for (const std::string_view line : SplitLines(SkipByteOrderMark(text))) {
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || Trim(line).starts_with('#')) continue;
        settings_.emplace(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    failAt_ = Number("FailAt");
    deadFrom_ = Number("DeadFrom");
    served_ = Decimal<uint64_t>(platform::ReadWholeFile(folder_ / "commands").value_or(""), 0);
}

Bench::~Bench() {
    const std::string count = std::to_string(served_) + "\n";
    Store(folder_ / "commands", count.data(), count.size());
}

std::string Bench::Text(std::string_view key, std::string_view fallback) const {
    const auto found = settings_.find(key);
    return found == settings_.end() ? std::string(fallback) : found->second;
}

std::optional<uint32_t> Bench::Number(std::string_view key) const {
    return ParseNumber(Text(key, ""));
}

double Bench::Voltage() const {
    return Decimal(Text("Voltage", ""), 3.3);
}

bool Bench::ServeCommand() {
    ++served_;
    return served_ != failAt_ && !(deadFrom_ && served_ >= *deadFrom_);
}

void Bench::LoadMemory(std::string_view chip, std::string_view file, std::span<uint8_t> memory) const {
    const std::string stored = platform::ReadWholeFile(folder_ / chip / file).value_or("");
    std::copy_n(stored.begin(), std::min(stored.size(), memory.size()), memory.begin());
}

void Bench::StoreMemory(std::string_view chip, std::string_view file, std::span<const uint8_t> memory) const {
    Store(folder_ / chip / file, memory.data(), memory.size());
}

}  // namespace kelmora::sim
