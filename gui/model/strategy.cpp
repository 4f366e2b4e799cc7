/*
 * Reads and writes settings as text under a section and key, in a project file or in the QSettings
 * store. The project side fetches its contents through one helper that gives the pending batch if
 * there is one and otherwise parses the file anew, changes them in memory and hands them to a
 * store step that writes only outside a batch. A save of several values therefore runs from
 * BeginBatch through the writes to Commit or Abandon. The registry side passes its calls to the
 * profile functions, which open a new QSettings object each time and refuse to write once a
 * damaged file was found.
 */
#include "gui/model/strategy.h"

#include <QSettings>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/text.h"
#include "services/messages.h"

namespace kelmora::gui {
namespace {

/// The most characters that a read gives.
constexpr size_t kLongestValue = 1023;

}  // namespace

// The decimal text has no leading zero, so ParseAutomaticBase gives the same number back. A padded
// "010" would return as 8.
bool CStrategyBase::WriteInt(const std::string& key, uint32_t value) {
    return WriteString(key, std::to_string(value));
}

uint32_t ParseAutomaticBase(const std::string& text) {
    // strtoul reads "0x1F" as 31, "010" as 8 and "abc" as 0, and wraps what does not fit, as the files have it.
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

void CProfileStrategy::SetFileAndSection(const std::string& path, const std::string& section) {
    path_ = path;
    section_ = section;
}

// The result points into batch_ or scratch_, so a later call can replace what it points at.
// Outside a batch each call reads the file again and thus sees changes made by others in between.
ProfileFile* CProfileStrategy::Contents(bool& ok) {
    ok = true;
    if (batch_) return batch_.get();
    std::error_code error;
    const auto text = platform::ReadWholeFile(platform::PathFromText(path_), error);
    if (text) {
        scratch_ = ProfileFile::Parse(*text);
    } else if (error == std::errc::no_such_file_or_directory) {
        // A missing file counts as an empty one and leaves ok true, so the first WriteString can
        // create it.
        scratch_ = {};
    } else {
        ok = false;
        lastError_ = Format(" Cannot read %s : %s\n", path_.c_str(), error.message().c_str());
    }
    return &scratch_;
}

bool CProfileStrategy::Store(ProfileFile& file) {
    // In a batch the change already sits in batch_, so there is nothing more to do until Commit.
    if (batch_) return true;
    const std::error_code error = platform::WriteAtomically(platform::PathFromText(path_), file.Text());
    if (error) lastError_ = Format(" Cannot write %s : %s\n", path_.c_str(), error.message().c_str());
    return !error;
}

bool CProfileStrategy::WriteString(const std::string& key, const std::string& value) {
    bool ok = false;
    ProfileFile* file = Contents(ok);
    if (ok) {
        file->Set(section_, key, value);
        ok = Store(*file);
    }
    // Contents or Store has just put the cause into lastError_, so the context goes in front of
    // it.
    if (!ok) {
        lastError_ =
            Format(" Write failed in %s for [%s] %s=%s\n", path_.c_str(), section_.c_str(), key.c_str(), value.c_str())
            + lastError_;
    }
    return ok;
}

bool CProfileStrategy::ReadString(const std::string& key, const std::string& defaultText, std::string& out) {
    bool ok = false;
    const ProfileFile* file = Contents(ok);
    // This copy counts only when Contents failed. If the read worked and the value still ends up
    // empty, one of the branches below has replaced it.
    std::string reason = lastError_;
    std::string value;
    if (ok) {
        const auto stored = file->Get(section_, key);
        // The default stands in for a missing key only. A key stored with an empty value fails
        // even when the default has text.
        value = stored.value_or(defaultText);
        if (!stored)
            reason = file->HasSection(section_) ? "The key is missing." : "The section is missing.";
        else if (stored->empty())
            reason = "The value is empty.";
    }
    if (value.size() > kLongestValue) value.resize(kLongestValue);
    if (!value.empty()) {
        out = value;
        return true;
    }
    out.clear();
    lastError_ = Format(" Read failed in %s for [%s] %s\n", path_.c_str(), section_.c_str(), key.c_str()) + reason;
    return false;
}

bool CProfileStrategy::ReadInt(const std::string& key, uint32_t defaultValue, uint32_t& out) {
    std::string text;
    // The empty default turns a missing key into a failure, which lets the caller tell it from a
    // stored number. Text without digits, such as "abc", still succeeds and gives 0.
    if (!ReadString(key, {}, text)) {
        out = defaultValue;
        return false;
    }
    out = ParseAutomaticBase(text);
    return true;
}

bool CProfileStrategy::DeleteSection() {
    bool ok = false;
    ProfileFile* file = Contents(ok);
    if (!ok) return false;
    // If there was no such section, the call succeeds without touching the file.
    return !file->RemoveSection(section_) || Store(*file);
}

void CProfileStrategy::BeginBatch() {
    bool ok = false;
    // An open batch must go first, because Contents would return it instead of reading the file.
    // What it had collected is lost.
    batch_.reset();
    auto contents = std::make_unique<ProfileFile>(*Contents(ok));
    batch_ = std::move(contents);
}

bool CProfileStrategy::Commit() {
    if (!batch_) return true;
    // Taking the batch out of batch_ is what makes Store write, as it does nothing while batch_ is
    // set. The batch is over even if the write fails.
    const std::unique_ptr<ProfileFile> batch = std::move(batch_);
    return Store(*batch);
}

void CProfileStrategy::Abandon() {
    batch_.reset();
}

namespace profile {
namespace {

QString KeyPath(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}

QSettings Store() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}

/// Qt tells of a damaged file only to the first settings object that reads it, so the answer is kept.
const std::string& FirstProblem() {
    static const std::string problem = [] {
        const QSettings settings = Store();
        (void)settings.childGroups();  // The file is read when it is first needed.
        if (settings.status() == QSettings::NoError) return std::string();
        return Format("The settings file %s cannot be read; it is left as it is, and the program's settings are not "
                      "stored.",
                      settings.fileName().toStdString().c_str());
    }();
    return problem;
}

}  // namespace

std::string Problem() {
    return FirstProblem();
}

std::string ReadText(const std::string& section, const std::string& key, const std::string& fallback) {
    const QSettings settings = Store();
    // Only an absent key gives the fallback; a stored empty text comes back as empty.
    const QVariant value = settings.value(KeyPath(section, key));
    return value.isValid() ? value.toString().toStdString() : fallback;
}

bool WriteText(const std::string& section, const std::string& key, const std::string& value) {
    // Writing would replace a damaged file with the little that could be read of it.
    if (!FirstProblem().empty()) return false;
    QSettings settings = Store();
    settings.setValue(KeyPath(section, key), QString::fromStdString(value));
    // setValue alone changes only memory. The sync forces the write, so that the status below
    // reflects it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

uint32_t ReadNumber(const std::string& section, const std::string& key, uint32_t fallback) {
    const std::string text = ReadText(section, key, {});
    // Here an empty value counts as missing, while text without digits gives 0 and not the
    // fallback.
    return text.empty() ? fallback : ParseAutomaticBase(text);
}

bool WriteNumber(const std::string& section, const std::string& key, uint32_t value) {
    return WriteText(section, key, std::to_string(value));
}

}  // namespace profile

bool CRegistryStrategy::WriteString(const std::string& key, const std::string& value) {
    return profile::WriteText(section_, key, value);
}

bool CRegistryStrategy::ReadString(const std::string& key, const std::string& defaultText, std::string& out) {
    out = profile::ReadText(section_, key, defaultText);
    return true;
}

bool CRegistryStrategy::ReadInt(const std::string& key, uint32_t defaultValue, uint32_t& out) {
    std::string text;
    // The default makes the trip as decimal text, 31 as "31", and parses back unchanged, so a
    // missing key needs no branch of its own.
    ReadString(key, std::to_string(defaultValue), text);
    out = ParseAutomaticBase(text);
    return true;
}

}  // namespace kelmora::gui
