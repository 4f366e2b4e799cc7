#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/dialogs/serial_num_dialog.h"
#include "gui/model/area_file_list.h"
#include "gui/model/document_frame.h"

class QTabWidget;

namespace kelmora::gui {

class CPropertiesDlg;
class CTabFilePageDlg;

/// The configuration dialog as the first page of the project sheet.
class ConfigurationPage {
public:
    virtual ~ConfigurationPage() = default;

    [[nodiscard]] virtual QWidget* Widget() = 0;
    /// What the page's controls hold; `demo` is set when its Demo button confirmed it.
    [[nodiscard]] virtual HardwareChoice Choice() const = 0;
    /// The sheet's OK: false keeps the sheet open, as when the user would rather keep his project's settings.
    virtual bool Confirm() = 0;

    /// The page calls `changed` with the new device whenever the user picks another one.
    virtual void WhenDeviceChanges(std::function<void(const std::string& device)> changed) = 0;
    /// The page calls `confirmed` when its Demo button has confirmed the configuration.
    virtual void WhenDemoConfirms(std::function<void()> confirmed) = 0;

protected:
    ConfigurationPage() = default;
};

/// The Project Edition sheet: the configuration, the properties, the serial numbering, and one page of files for each
/// area of the device. When the device changes, the file pages follow its areas and keep the lists of areas that stay.
class CProjectSheet : public QDialog {
    Q_OBJECT

public:
    CProjectSheet(const ProjectEdition& preset, ConfigurationPage& configuration, CSerialNumDlg::RangeCheck fits,
                  QWidget* parent = nullptr);
    ~CProjectSheet() override;

    /// What the pages hold; valid after the sheet was confirmed.
    [[nodiscard]] ProjectEdition Result() const;

    /// The file pages of the new device's areas, at most ten; the first page becomes the current one.
    void RebuildFilePages(const std::string& device);

    void accept() override;

private:
    /// Turning away from the serial page is refused while it holds a range that fits no area.
    bool LeaveCurrentPage();
    void AddFilePage(const std::string& title, int key, const CAreaFileList& files);
    [[nodiscard]] std::vector<CTabFilePageDlg*> FilePages() const;

    ProjectEdition preset_;
    ConfigurationPage& configuration_;
    QTabWidget* pages_;
    CPropertiesDlg* properties_;
    CSerialNumDlg* serial_;
    /// The lists of the areas seen so far in this run of the sheet, by area name.
    std::vector<CAreaFileList> keptLists_;
    int currentPage_ = 0;
    bool demo_ = false;
};

/// Runs the sheet; nothing when cancelled.
[[nodiscard]] std::optional<ProjectEdition> RunProjectSheet(const ProjectEdition& preset,
                                                            ConfigurationPage& configuration,
                                                            CSerialNumDlg::RangeCheck fits, QWidget* parent);

}  // namespace kelmora::gui
