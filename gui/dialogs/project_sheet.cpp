#include "gui/dialogs/project_sheet.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/dialogs/ok_cancel.h"
#include "gui/dialogs/properties_dialog.h"
#include "gui/dialogs/tab_file_page.h"
#include "gui/model/config_queries.h"

namespace kelmora::gui {
namespace {

constexpr size_t kMostFilePages = 10;

Preferences PropertiesOf(const ProjectEdition& edition) {
    return {edition.logFile, edition.flags};
}

}  // namespace

CProjectSheet::CProjectSheet(const ProjectEdition& preset, ConfigurationPage& configuration,
                             CSerialNumDlg::RangeCheck fits, QWidget* parent)
    : QDialog(parent),
      preset_(preset),
      configuration_(configuration),
      pages_(new QTabWidget),
      properties_(new CPropertiesDlg(PropertiesOf(preset), true)),
      serial_(new CSerialNumDlg(preset.serial, std::move(fits))) {
    setWindowTitle("Project Edition");
    pages_->addTab(configuration_.Widget(), "Configuration");
    pages_->addTab(properties_, "Properties");
    pages_->addTab(serial_, "Serial Numbering");
    for (const AreaFilesPage& page : preset.filePages) {
        AddFilePage(page.title, page.key, page.files);
        if (keptLists_.size() < kMostFilePages) keptLists_.push_back(page.files);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(MakeOkCancel(this));

    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == currentPage_) return;
        const int wanted = page;
        pages_->setCurrentIndex(currentPage_);
        if (!LeaveCurrentPage()) return;
        currentPage_ = wanted;
        pages_->setCurrentIndex(wanted);
    });
    configuration_.WhenDeviceChanges([this](const std::string& device) { RebuildFilePages(device); });
    configuration_.WhenDemoConfirms([this] {
        demo_ = true;
        accept();
    });
}

CProjectSheet::~CProjectSheet() {
    // The configuration page belongs to the caller.
    const int page = pages_->indexOf(configuration_.Widget());
    if (page >= 0) {
        pages_->removeTab(page);
        configuration_.Widget()->setParent(nullptr);
    }
}

ProjectEdition CProjectSheet::Result() const {
    ProjectEdition result = preset_;
    result.configuration = configuration_.Choice();
    result.configuration.demo = demo_;
    const Preferences properties = properties_->Result();
    result.logFile = properties.logFile;
    result.flags = properties.flags;
    result.serial = serial_->Result();
    result.filePages.clear();
    for (const CTabFilePageDlg* page : FilePages()) {
        result.filePages.push_back({page->AreaKey(), page->Title(), page->Files()});
    }
    return result;
}

void CProjectSheet::RebuildFilePages(const std::string& device) {
    for (const CTabFilePageDlg* page : FilePages()) {
        const auto kept = std::ranges::find(keptLists_, page->Title(), &CAreaFileList::GetSection);
        if (kept != keptLists_.end()) {
            *kept = page->Files();
        } else if (keptLists_.size() < kMostFilePages) {
            keptLists_.push_back(page->Files());
        }
    }

    StringList areas;
    ListSection(DeviceSection(device, "Tab"), areas);
    std::vector<CAreaFileList> lists;
    for (const std::string& area : areas) {
        if (lists.size() == kMostFilePages) break;
        const auto kept = std::ranges::find(keptLists_, area, &CAreaFileList::GetSection);
        if (kept != keptLists_.end()) {
            lists.push_back(*kept);
        } else {
            lists.emplace_back().SetFromList(area, {});
        }
    }

    for (CTabFilePageDlg* page : FilePages()) {
        pages_->removeTab(pages_->indexOf(page));
        delete page;
    }
    for (size_t i = 0; i < lists.size(); ++i) AddFilePage(lists[i].GetSection(), static_cast<int>(i), lists[i]);
    currentPage_ = 0;
    pages_->setCurrentIndex(0);
}

void CProjectSheet::accept() {
    // Demo has asked its own question already.
    if (LeaveCurrentPage() && (demo_ || configuration_.Confirm())) return QDialog::accept();
    demo_ = false;
}

bool CProjectSheet::LeaveCurrentPage() {
    return pages_->widget(currentPage_) != serial_ || serial_->CanLeave();
}

void CProjectSheet::AddFilePage(const std::string& title, int key, const CAreaFileList& files) {
    pages_->addTab(new CTabFilePageDlg(title, key, files), QString::fromStdString(title));
}

std::vector<CTabFilePageDlg*> CProjectSheet::FilePages() const {
    std::vector<CTabFilePageDlg*> pages;
    for (int i = 0; i < pages_->count(); ++i) {
        if (auto* page = qobject_cast<CTabFilePageDlg*>(pages_->widget(i))) pages.push_back(page);
    }
    return pages;
}

std::optional<ProjectEdition> RunProjectSheet(const ProjectEdition& preset, ConfigurationPage& configuration,
                                              CSerialNumDlg::RangeCheck fits, QWidget* parent) {
    CProjectSheet sheet(preset, configuration, std::move(fits), parent);
    if (sheet.exec() != QDialog::Accepted) return std::nullopt;
    return sheet.Result();
}

}  // namespace kelmora::gui
