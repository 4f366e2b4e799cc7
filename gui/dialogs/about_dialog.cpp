#include "gui/dialogs/about_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>
#include <utility>

#include "platform/library.h"
#include "platform/version.h"
#include "services/configuration.h"

namespace kelmora::gui {
namespace {

constexpr size_t kLongestValue = 255;
constexpr char kBuildDate[] = "Jun 12 2017";
constexpr char kLegalLine[] = "This program comes without any warranty.";
constexpr char kNotImplemented[] = "Not implemented";

QString Copyright() {
    return "Copyright © " + QString(kBuildDate).right(4) + " Yarovent";
}

std::optional<QString> Description(const char* file, const char* key) {
    const auto value = config::Value(file, "FILE_DESCRIPTION", key, kLongestValue);
    return value ? std::optional(QString::fromStdString(*value)) : std::nullopt;
}

/// The tool's name up to its first underscore, a dash, and the version of the tool file.
QString ToolVersion() {
    const auto tool = Description(config::kToolsFile, "Tool");
    if (!tool) return kNotImplemented;
    return tool->split('_', Qt::SkipEmptyParts).value(0) + '-'
        + Description(config::kToolsFile, "Version").value_or("");
}

/// "Linux 6.1" from the kernel's type and the first two numbers of its version.
QString OperatingSystem() {
    const QStringList numbers = QSysInfo::kernelVersion().split('.');
    QString name = QSysInfo::kernelType();
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    return name + ' ' + numbers.mid(0, 2).join('.');
}

QLabel* PlainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

CAppLogo::CAppLogo(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CAppLogo::sizeHint() const {
    const int side = fontMetrics().height() * 5;
    return {side, side};
}

void CAppLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal unit = area.width() / 16;

    // A chip with its pins, and a lightning stroke: the image going in.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x9a, 0xa4, 0xae));
    for (int pin = 0; pin < 5; ++pin) {
        const qreal along = area.left() + unit * (3.5 + 2 * pin);
        painter.drawRect(QRectF(along, area.top() + unit, unit, unit * 2));
        painter.drawRect(QRectF(along, area.bottom() - unit * 3, unit, unit * 2));
        painter.drawRect(QRectF(area.left() + unit, area.top() + unit * (3.5 + 2 * pin), unit * 2, unit));
        painter.drawRect(QRectF(area.right() - unit * 3, area.top() + unit * (3.5 + 2 * pin), unit * 2, unit));
    }
    painter.setBrush(QColor(0x2b, 0x3a, 0x4a));
    painter.drawRoundedRect(QRectF(area.left() + unit * 3, area.top() + unit * 3, unit * 10, unit * 10), unit, unit);
    QPainterPath bolt;
    bolt.moveTo(area.left() + unit * 9, area.top() + unit * 4);
    bolt.lineTo(area.left() + unit * 5.5, area.top() + unit * 8.5);
    bolt.lineTo(area.left() + unit * 8, area.top() + unit * 8.5);
    bolt.lineTo(area.left() + unit * 7, area.top() + unit * 12);
    bolt.lineTo(area.left() + unit * 10.5, area.top() + unit * 7.5);
    bolt.lineTo(area.left() + unit * 8, area.top() + unit * 7.5);
    bolt.closeSubpath();
    painter.setBrush(QColor(0xf2, 0xb1, 0x34));
    painter.drawPath(bolt);

    // The relief: light at the top and the left, dark at the bottom and the right.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
}

CAboutDlg::CAboutDlg(const std::string& hardware, const std::string& protocol, QWidget* parent,
                     platform::Path productFolder)
    : QDialog(parent), hardware_(hardware), protocol_(protocol), productFolder_(std::move(productFolder)) {
    setWindowTitle("About Kelmora");
    auto* category = new QComboBox;
    category->addItems({"System", "Modules", "Copyrights"});
    // Each line shows as columns, at its runs of tabs, so that the values align in any font.
    auto* lines = new QTreeWidget;
    lines->setHeaderHidden(true);
    lines->setRootIsDecorated(false);
    lines->setSelectionMode(QAbstractItemView::SingleSelection);
    lines->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lines->header()->setStretchLastSection(false);
    lines->setTextElideMode(Qt::ElideNone);
    lines->setMinimumWidth(fontMetrics().averageCharWidth() * 90);
    lines->setMinimumHeight(fontMetrics().height() * 10);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);

    auto* title = new QLabel("Kelmora");
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(PlainLabel(Copyright()));
    texts->addWidget(PlainLabel(kLegalLine));
    texts->addStretch();
    auto* head = new QHBoxLayout;
    head->addWidget(new CAppLogo, 0, Qt::AlignTop);
    head->addSpacing(fontMetrics().averageCharWidth() * 2);
    head->addLayout(texts, 1);

    auto* facts = new QFormLayout;
    facts->addRow("Product Date", PlainLabel(kBuildDate));
    facts->addRow("Product ID", PlainLabel(Description(config::kToolsFile, "ProductID").value_or("ID not found")));
    facts->addRow("TOOLS.CNF version", PlainLabel(ToolVersion()));
    facts->addRow("DBCFILE.CNF version",
                  PlainLabel(Description(config::kDeviceFile, "Version").value_or(kNotImplemented)));
    facts->addRow("Information:", category);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(facts);
    layout->addWidget(lines, 1);
    layout->addWidget(buttons);

    const auto fill = [this, lines](int index) {
        lines->clear();
        // Listing the modules reads each file's version information.
        if (index == static_cast<int>(Category::Modules)) QApplication::setOverrideCursor(Qt::WaitCursor);
        for (const QString& line : Lines(static_cast<Category>(index))) {
            QStringList columns;
            for (const QString& column : line.split(QRegularExpression("\t+"))) columns.append(column.trimmed());
            if (lines->columnCount() < columns.size()) lines->setColumnCount(static_cast<int>(columns.size()));
            auto* row = new QTreeWidgetItem(columns);
            row->setData(0, Qt::UserRole, line);
            lines->addTopLevelItem(row);
        }
        if (index == static_cast<int>(Category::Modules)) QApplication::restoreOverrideCursor();
    };
    connect(category, &QComboBox::currentIndexChanged, this, fill);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    fill(0);
    category->setFocus();
}

QStringList CAboutDlg::Lines(Category category) const {
    switch (category) {
        case Category::System: {
            const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
            return {"Operating System\t\t" + OperatingSystem(),
                    "Underlayer System\t\t" + QSysInfo::prettyProductName(),
                    "Platform\t\t\t" + QSysInfo::buildAbi() + " on " + QSysInfo::kernelType(),
                    "Processor\t\t" + QSysInfo::currentCpuArchitecture(),
                    QString("Number of processor\t%1").arg(QThread::idealThreadCount()),
                    "Graphic Driver\t\t" + QGuiApplication::platformName(),
                    QString("Pixel Depth\t\t%1").arg(screen ? screen->depth() : depth())};
        }
        case Category::Modules: {
            const platform::Path& folder = productFolder_;
            const std::string shownFolder = platform::PathToText(folder.lexically_normal());
            QStringList lines;
            // The engine's own libraries go by their fixed labels; the plug-in and the program by their file names.
            const auto add = [&](const platform::Path& file, const std::string& label) {
                const platform::ModuleVersion version = platform::ReadModuleVersion(file);
                if (version.status != platform::ModuleVersion::Status::Found) return;
                lines.append(QString::asprintf("%s \t%-16s \t(%s)", label.c_str(), version.fileVersion.c_str(),
                                               shownFolder.c_str()));
            };
            const auto library = [&](std::string_view name) {
                return platform::Locate(folder, platform::LibraryFileName(name));
            };
            const auto fileLabel = [](const platform::Path& file) {
                return QString::asprintf("%-16s", platform::PathToText(file.filename()).c_str()).toStdString();
            };
            for (const auto& [name, label] : {std::pair{"gostra60.dll", "gostra60.DLL"},
                                              {"tessik60.dll", "TESSIK60.DLL"},
                                              {"pelto60.dll", "PELTO60.DLL"},
                                              {"lumic60.dll", "LUMIC60.DLL"}}) {
                add(library(name), label);
            }
            if (!hardware_.empty()) {
                const std::string section = "TOOLS.PROGRAMER." + hardware_ + ".PROTOCOLLIST." + protocol_;
                if (const auto plugIn = config::Value(config::kToolsFile, section, "Brenk", kLongestValue)) {
                    const platform::Path file = library(*plugIn);
                    add(file, fileLabel(file));
                }
            }
            add(platform::ModulePath(), fileLabel(platform::ModulePath()));
            return lines;
        }
        case Category::Copyrights: return {Copyright(), "Built with the Qt toolkit.", kLegalLine};
    }
    return {};
}

}  // namespace kelmora::gui
