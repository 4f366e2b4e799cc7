#include "gui/views/sector_bar.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "gui/dialogs/check_list.h"

namespace kelmora::gui {

CFlashDlg::CFlashDlg(QWidget* parent) : QDockWidget("Sectors", parent), sectorList_(new QListWidget) {
    setAllowedAreas(Qt::RightDockWidgetArea);
    sectorList_->setUniformItemSizes(true);
    ShowCheckBoxes(*sectorList_);
    sectorList_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);  // As narrow as the label allows.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel("Select active sectors :"));
    layout->addWidget(sectorList_);
    setWidget(content);
    connect(sectorList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        emit SectorToggled(sectorList_->row(item), item->checkState() == Qt::Checked);
    });
}

void CFlashDlg::AddSector(const QString& name, bool active) {
    auto* item = new QListWidgetItem(name);
    item->setCheckState(active ? Qt::Checked : Qt::Unchecked);
    sectorList_->addItem(item);
}

void CFlashDlg::SetChecked(int sector, bool active) {
    sectorList_->item(sector)->setCheckState(active ? Qt::Checked : Qt::Unchecked);
}

bool CFlashDlg::IsChecked(int sector) const {
    return sectorList_->item(sector)->checkState() == Qt::Checked;
}

}  // namespace kelmora::gui
