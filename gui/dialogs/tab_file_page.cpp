#include "gui/dialogs/tab_file_page.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <array>

namespace kelmora::gui {
namespace {

/// The folder of the file last added, on any page, for the program run.
QString addFolder;

struct Column {
    const char* title;
    int eighths;  ///< Share of the table's width.
};
constexpr int kFirstDate = 1;
constexpr int kLastDate = 3;
constexpr std::array kColumns{
    Column{"File", 4}, Column{"Creation Date", 2}, Column{"Last Modification Date", 2}, Column{"Last Access Date", 2},
    Column{"Size", 2}, Column{"Attribute", 1},
};

/// The classic 24-character form: "Tue Dec 29 14:30:25 2026", in local time and in English whatever the locale.
QString ClassicTime(const QDateTime& time) {
    constexpr std::array kDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    constexpr std::array kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    if (!date.isValid()) return {};
    return QString::asprintf("%s %s %2d %02d:%02d:%02d %d", kDays.at(date.dayOfWeek() - 1),
                             kMonths.at(date.month() - 1), date.day(), clock.hour(), clock.minute(), clock.second(),
                             date.year());
}

QStringList FileColumns(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    if (!file.exists()) return QStringList(kColumns.size() - 1, "The file  could not be found.");
    QString attributes = file.isReadable() ? "R" : "";
    if (file.isWritable()) attributes += "+W";
    if (file.isExecutable()) attributes += "+X";
    return {ClassicTime(file.metadataChangeTime()), ClassicTime(file.lastModified()), ClassicTime(file.lastRead()),
            QString("%1 Bytes").arg(file.size()), attributes};
}

}  // namespace

CTabFilePageDlg::CTabFilePageDlg(const std::string& areaTitle, int areaKey, const CAreaFileList& files, QWidget* parent)
    : QWidget(parent), areaTitle_(areaTitle), areaKey_(areaKey), fileList_(files), fileView_(new QTreeWidget) {
    QStringList titles;
    for (const Column& column : kColumns) titles << column.title;
    fileView_->setHeaderLabels(titles);
    fileView_->setRootIsDecorated(false);
    fileView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileView_->header()->setStretchLastSection(false);
    fileView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fileView_->setMinimumSize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 10);

    auto* add = new QPushButton("Add");
    auto* remove = new QPushButton("Remove");
    auto* removeAll = new QPushButton("Remove All");
    connect(add, &QPushButton::clicked, this, &CTabFilePageDlg::Add);
    connect(remove, &QPushButton::clicked, this, &CTabFilePageDlg::RemoveSelected);
    connect(removeAll, &QPushButton::clicked, this, [this] {
        fileList_.RemoveAll();
        FillFileList();
    });
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, remove, removeAll}) buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(fileView_, 1);
    layout->addLayout(buttons);
    FillFileList();
}

void CTabFilePageDlg::FillFileList() {
    fileView_->clear();
    for (const std::string& path : fileList_.GetPaths()) {
        fileView_->insertTopLevelItem(
            0, new QTreeWidgetItem(QStringList{QString::fromStdString(path)} + FileColumns(path)));
    }
    LayOutColumns();
}

void CTabFilePageDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutColumns();
}

void CTabFilePageDlg::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) LayOutColumns();
}

void CTabFilePageDlg::LayOutColumns() {
    // The columns keep their shares; the shares grow, and the table scrolls, where a date, or the word that a file is
    // missing, would not show whole.
    int eighth = fileView_->viewport()->width() / 8;
    const QFontMetrics metrics = fileView_->fontMetrics();
    const int margins = 2 * (fileView_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, fileView_) + 1);
    for (int index = 0; index < fileView_->topLevelItemCount(); ++index) {
        const QTreeWidgetItem& row = *fileView_->topLevelItem(index);
        for (int column = kFirstDate; column <= kLastDate; ++column) {
            const int dateWidth = metrics.horizontalAdvance(row.text(column)) + margins + 1;
            eighth = std::max(eighth, (dateWidth + kColumns[column].eighths - 1) / kColumns[column].eighths);
        }
    }
    for (size_t i = 0; i < kColumns.size(); ++i)
        fileView_->setColumnWidth(static_cast<int>(i), eighth * kColumns[i].eighths);
}

void CTabFilePageDlg::Add() {
    QFileDialog dialog(this, "Open", addFolder, QString::fromStdString(GetFileFilter()));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = QDir::toNativeSeparators(dialog.selectedFiles().front());
    fileList_.Add(path.toStdString(), "");
    addFolder = QFileInfo(path).absolutePath();
    FillFileList();
}

void CTabFilePageDlg::RemoveSelected() {
    for (const QTreeWidgetItem* row : fileView_->selectedItems()) fileList_.Remove(row->text(0).toStdString());
    FillFileList();
}

}  // namespace kelmora::gui
