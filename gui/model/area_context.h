#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/model/area_host.h"
#include "gui/model/area_image.h"
#include "services/memory_map.h"

namespace kelmora::gui {

class CAreaFileList;
struct OperationTexts;

/// The whole area, as opposed to a section of it.
inline constexpr uint32_t kWholeAreaStart = 0;
inline constexpr uint32_t kWholeAreaEnd = 0xFFFFFFFF;

/// The engine takes no more map lines than this; the rest are left out, with a warning.
inline constexpr size_t kMostMapLines = config::kMostMapRanges;

/// One line of an area's map: inclusive addresses and the line's name.
struct CSingleMap {
    uint32_t start = 0;
    uint32_t end = 0;
    std::string name;
};

/// One protection of an area, and the addresses it covers.
struct CProtectMode {
    std::string name;
    bool on = false;
    std::vector<uint32_t> addresses;
};

/// Something described in the device file under a tab section and an area name.
class CContext {
public:
    virtual ~CContext() = default;
    virtual bool Init(const std::string& tabSection, const std::string& areaName) = 0;
    /// The engine's index of the area; nothing when the engine has no such area.
    [[nodiscard]] virtual std::optional<int> GetId() = 0;
};

/// Just enough of an area to learn which view it wants.
class CFactoryContext : public CContext {
public:
    bool Init(const std::string& tabSection, const std::string& areaName) override;
    /// Asks the engine every time.
    [[nodiscard]] std::optional<int> GetId() override;
    /// Empty, after a warning, when the area has none.
    [[nodiscard]] std::string GetClassType() const;

private:
    std::string section_;
    std::string name_;
};

/// One memory area of the device: its description, its image in the engine, its state, and the operations that the
/// tabs run on it. Each operation writes a start line and an end line to the output.
class CAreaContext : public CContext {
public:
    explicit CAreaContext(AreaHost* host = nullptr) : host_(host) {}

    bool Init(const std::string& tabSection, const std::string& areaName) override;
    [[nodiscard]] std::optional<int> GetId() override;
    /// The engine's image, from the first map address to the last. Null when the engine has none.
    [[nodiscard]] AreaImage* GetImage();
    /// The area's blank value over the whole image.
    virtual void FillBlank();

    [[nodiscard]] const std::string& GetName() const { return name_; }
    [[nodiscard]] const std::string& GetClassType() const { return classType_; }
    [[nodiscard]] uint8_t GetBlankValue() const { return blankValue_; }
    [[nodiscard]] const std::vector<CSingleMap>& GetMap() const { return map_; }
    [[nodiscard]] const std::vector<CProtectMode>& GetProtectModes() const { return protectModes_; }
    [[nodiscard]] uint32_t GetFirstAddress() const { return map_.empty() ? 0 : map_.front().start; }
    [[nodiscard]] uint32_t GetLastAddress() const { return lastMapAddress_; }
    [[nodiscard]] int GetReadRange() const { return readRange_; }
    [[nodiscard]] int GetProgRange() const { return progRange_; }
    [[nodiscard]] int GetVerifRange() const { return verifRange_; }

    void SetProtectState(const std::string& name, bool on);
    /// The addresses of every protection that is on, protection by protection.
    [[nodiscard]] std::vector<uint32_t> CollectActiveProtected() const;
    [[nodiscard]] bool IsProtectedInRange(uint32_t lo, uint32_t hi) const;
    [[nodiscard]] bool IsProtected(uint32_t address) const;
    [[nodiscard]] bool IsValidAddress(uint32_t address) const;
    /// Every address from lo to hi lies in the map, without a gap.
    [[nodiscard]] bool IsValidRange(uint32_t lo, uint32_t hi) const;

    [[nodiscard]] bool IsModified() const { return modified_; }
    [[nodiscard]] bool IsProgrammed() const { return programmed_; }
    void SetState(bool modified, bool programmed, bool force);

    /// The byte at an address of the image span; the blank value when there is no image.
    [[nodiscard]] uint8_t GetByte(uint32_t address);
    /// An edit, unless the tabs are being built.
    bool SetByte(uint32_t address, uint8_t value);

    // Device operations; kWholeAreaStart..kWholeAreaEnd is the whole area, anything else a section of it.
    bool Read(uint32_t start, uint32_t end);
    bool Program(uint32_t start, uint32_t end);
    bool Verify(uint32_t start, uint32_t end);

    bool LoadFile(const std::string& path);
    bool SaveFile(const std::string& path);
    struct Checksums {
        int file = 0;   ///< Of the last file loaded; -1 when there was none.
        int image = 0;  ///< The sum of the image's mapped bytes.
    };
    [[nodiscard]] std::optional<Checksums> Checksum();
    /// The first address, from `from` on in the map, at which the image holds the pattern.
    [[nodiscard]] std::optional<uint32_t> Search(std::span<const uint8_t> pattern, uint32_t from);

    /// The image from the first map address to the last, for putting back after a failed step.
    struct Snapshot {
        std::vector<uint8_t> bytes;
        bool modified = false;
        bool programmed = false;
    };
    [[nodiscard]] Snapshot TakeSnapshot();
    void Restore(const Snapshot& snapshot);

protected:
    [[nodiscard]] bool IsBuildingTabs() const { return host_ && host_->IsBuildingTabs(); }
    /// Logs the start line, calls the engine for the whole area or a section, and logs the end line.
    bool RunOperation(uint32_t start, uint32_t end, const OperationTexts& texts, int (*whole)(int),
                      int (*section)(int, uint32_t, uint32_t));
    [[nodiscard]] bool CoveredBySections() const;

    std::string section_;

private:
    AreaHost* host_;
    std::string name_;
    std::string classType_;
    uint8_t blankValue_ = 0xFF;
    std::vector<CSingleMap> map_;
    std::vector<CProtectMode> protectModes_;
    uint32_t lastMapAddress_ = 0;
    bool modified_ = false;
    bool programmed_ = false;
    int readRange_ = 1;
    int progRange_ = 1;
    int verifRange_ = 1;
    int areaId_ = -1;
    std::optional<AreaImage> image_;
    /// The sections programmed since the image last changed.
    std::vector<CSingleMap> programmedSections_;
};

/// An area that can be blank checked.
class CEpromContext : public CAreaContext {
public:
    using CAreaContext::CAreaContext;
    bool BlankCheck(uint32_t start, uint32_t end);
};

/// An area that can be erased too.
class CFlashContext : public CEpromContext {
public:
    using CEpromContext::CEpromContext;
    bool Erase(uint32_t start, uint32_t end);
};

/// The context for a view class ("CDumpView", "CEpromVw", "CFlashVw", "CSectorFlashVw", "COptionView"); null for
/// any other.
[[nodiscard]] std::unique_ptr<CAreaContext> CreateAreaContext(const std::string& classType, AreaHost* host);

/// One area of the document: its context and its file list, owned together.
class CArea {
public:
    CArea(std::unique_ptr<CAreaContext> context, std::unique_ptr<CAreaFileList> files);
    ~CArea();
    CArea(const CArea&) = delete;
    CArea& operator=(const CArea&) = delete;

    [[nodiscard]] CAreaContext* GetContext() const { return context_.get(); }
    [[nodiscard]] CAreaFileList* GetFiles() const { return files_.get(); }

private:
    std::unique_ptr<CAreaContext> context_;
    std::unique_ptr<CAreaFileList> files_;
};

}  // namespace kelmora::gui
