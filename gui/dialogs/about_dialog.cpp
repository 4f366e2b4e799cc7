#include "gui/dialogs/about_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QThread>
#include <QTreeWidget>

#include "platform/library.h"
#include "platform/version.h"
#include "services/configuration.h"

namespace kelmora::gui {
namespace {

constexpr size_t kLongestValue = 255;
constexpr char kBuildDate[] = "Jun 12 2017";
constexpr char kLegalLine[] = "This program comes without any warranty.";
constexpr char kNotImplemented[] = "Not implemented";

using Rows = QList<QStringList>;

QString Copyright() {
    return "Copyright © " + QString(kBuildDate).right(4) + " Yarovent";
}

std::optional<QString> Description(const char* file, const char* key) {
    const auto value = config::Value(file, "FILE_DESCRIPTION", key, kLongestValue);
    return value ? std::optional(QString::fromStdString(*value)) : std::nullopt;
}

QString ToolVersion() {
    const auto tool = Description(config::kToolsFile, "Tool");
    if (!tool) return kNotImplemented;
    return tool->split('_', Qt::SkipEmptyParts).value(0) + '-'
        + Description(config::kToolsFile, "Version").value_or("");
}

Rows SystemRows(int pixelDepth) {
    return {{"Operating System", QSysInfo::prettyProductName()},
            {"Underlayer System", QSysInfo::kernelType() + ' ' + QSysInfo::kernelVersion()},
            {"Platform", QString("Qt %1 on %2").arg(qVersion(), QGuiApplication::platformName())},
            {"Processor", QSysInfo::currentCpuArchitecture()},
            {"Number of processor", QString::number(QThread::idealThreadCount())},
            {"Pixel Depth", QString::number(pixelDepth)}};
}

Rows ModuleRows(const std::string& hardware, const std::string& protocol) {
    const platform::Path folder = platform::ProductFolder();
    Rows rows;
    const auto add = [&](const std::string& label, const platform::Path& file) {
        const platform::ModuleVersion version = platform::ReadModuleVersion(file);
        if (version.status != platform::ModuleVersion::Status::Found) return;
        rows.append({QString::fromStdString(label), QString::fromStdString(version.fileVersion),
                     QString::fromStdString('(' + platform::PathToText(folder / "") + ')')});
    };
    const auto addLibrary = [&](const std::string& name) {
        add(name, platform::Locate(folder, platform::LibraryFileName(name)));
    };

    for (const char* name : {"gostra60.DLL", "TESSIK60.DLL", "PELTO60.DLL", "LUMIC60.DLL"}) addLibrary(name);
    const std::string section = "TOOLS.PROGRAMER." + hardware + ".PROTOCOLLIST." + protocol;
    if (const auto plugIn = config::Value(config::kToolsFile, section, "Brenk", kLongestValue)) addLibrary(*plugIn);
    add(platform::PathToText(platform::ModulePath().filename()), platform::ModulePath());
    return rows;
}

QLabel* PlainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(const std::string& hardware, const std::string& protocol, QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Kelmora");
    auto* logo = new QLabel;
    logo->setPixmap(QApplication::windowIcon().pixmap(QSize(96, 96), devicePixelRatio()));
    auto* category = new QComboBox;
    category->addItems({"System", "Modules", "Copyrights"});
    auto* lines = new QTreeWidget;
    lines->setHeaderHidden(true);
    lines->setRootIsDecorated(false);
    lines->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lines->header()->setStretchLastSection(false);
    lines->setMinimumWidth(fontMetrics().averageCharWidth() * 80);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);

    auto* form = new QFormLayout(this);
    form->setHorizontalSpacing(18);
    form->addRow(logo, new QLabel("<h1>Kelmora</h1><p>" + Copyright() + "<br>" + kLegalLine + "</p>"));
    form->addRow("Product Date", PlainLabel(kBuildDate));
    form->addRow("Product ID", PlainLabel(Description(config::kToolsFile, "ProductID").value_or("ID not found")));
    form->addRow("TOOLS.CNF version", PlainLabel(ToolVersion()));
    form->addRow("DBCFILE.CNF version",
                 PlainLabel(Description(config::kDeviceFile, "Version").value_or(kNotImplemented)));
    form->addRow("Information:", category);
    form->addRow(lines);
    form->addRow(buttons);

    const QList<Rows> categories{SystemRows(depth()), ModuleRows(hardware, protocol),
                                 Rows{{Copyright()}, {"Built with the Qt toolkit."}, {kLegalLine}}};
    const auto fill = [lines, categories](int index) {
        lines->clear();
        lines->setColumnCount(static_cast<int>(categories[index].value(0).size()));
        for (const QStringList& row : categories[index]) lines->addTopLevelItem(new QTreeWidgetItem(row));
    };
    connect(category, &QComboBox::currentIndexChanged, this, fill);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    fill(0);
    category->setFocus();
}

}  // namespace kelmora::gui
