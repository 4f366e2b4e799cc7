#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/model/profile_file.h"

namespace kelmora::gui {

/// Where settings go: a section of the project file or a key of the registry profile. Numbers are written as
/// unsigned decimal and read with automatic base.
class CStrategyBase {
public:
    virtual ~CStrategyBase() = default;

    virtual bool WriteString(const std::string& key, const std::string& value) = 0;
    virtual bool ReadString(const std::string& key, const std::string& defaultText, std::string& out) = 0;
    virtual bool WriteInt(const std::string& key, uint32_t value);
    virtual bool ReadInt(const std::string& key, uint32_t defaultValue, uint32_t& out) = 0;
    virtual bool DeleteSection() = 0;
    /// The text of the last failure; later successes leave it.
    [[nodiscard]] virtual std::string GetLastErrorText() const { return lastError_; }

protected:
    std::string lastError_;
};

/// A number with automatic base, as C's strtoul reads it: 0 when there is no digit.
[[nodiscard]] uint32_t ParseAutomaticBase(const std::string& text);

/// A section of a project file.
class CProfileStrategy : public CStrategyBase {
public:
    void SetFileAndSection(const std::string& path, const std::string& section);
    [[nodiscard]] const std::string& GetFile() const { return path_; }
    [[nodiscard]] const std::string& GetSection() const { return section_; }

    bool WriteString(const std::string& key, const std::string& value) override;
    /// At most 1023 characters; an empty or missing value is a failure.
    bool ReadString(const std::string& key, const std::string& defaultText, std::string& out) override;
    bool ReadInt(const std::string& key, uint32_t defaultValue, uint32_t& out) override;
    bool DeleteSection() override;

    /// Until `Commit`, writes collect in memory, so that a save replaces the file in one step or not at all.
    void BeginBatch();
    /// Writes what the batch collected. On failure the file is as it was before the batch, and the last error
    /// says why.
    bool Commit();
    /// Forgets what the batch collected.
    void Abandon();
    [[nodiscard]] bool InBatch() const { return batch_ != nullptr; }

private:
    /// The file as it is now, or as the batch has it.
    ProfileFile* Contents(bool& ok);
    bool Store(ProfileFile& file);

    std::string path_;
    std::string section_;
    std::unique_ptr<ProfileFile> batch_;
    ProfileFile scratch_;
};

/// A key of the program's registry profile. Reads never fail: a missing value gives the default.
class CRegistryStrategy : public CStrategyBase {
public:
    void SetSection(const std::string& section) { section_ = section; }
    [[nodiscard]] const std::string& GetSection() const { return section_; }

    bool WriteString(const std::string& key, const std::string& value) override;
    bool ReadString(const std::string& key, const std::string& defaultText, std::string& out) override;
    bool ReadInt(const std::string& key, uint32_t defaultValue, uint32_t& out) override;
    /// The registry keeps every key.
    bool DeleteSection() override { return true; }
    [[nodiscard]] std::string GetLastErrorText() const override { return {}; }

private:
    std::string section_;
};

/// The program's registry profile.
namespace profile {

inline constexpr char kOrganisation[] = "Yarovent";
inline constexpr char kApplication[] = "Kelmora";

/// Empty, or why the profile cannot be used as it stands; a damaged profile is never written over.
[[nodiscard]] std::string Problem();

[[nodiscard]] std::string ReadText(const std::string& section, const std::string& key, const std::string& fallback);
bool WriteText(const std::string& section, const std::string& key, const std::string& value);
[[nodiscard]] uint32_t ReadNumber(const std::string& section, const std::string& key, uint32_t fallback);
bool WriteNumber(const std::string& section, const std::string& key, uint32_t value);

}  // namespace profile

}  // namespace kelmora::gui
