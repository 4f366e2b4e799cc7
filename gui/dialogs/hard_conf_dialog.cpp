/*
 * Runs the hardware choice as a cascade: the tool decides the protocols and ports, tool and
 * protocol decide the devices, and the device decides the protections. Each step reads the
 * controls into choice_, refills what depends on it, and calls the next step itself. Preset sets
 * the starting choice, the first show fills the lists from it, and Confirm or OnDemo settles the
 * result. The modified_ flag and the demo state of preset_ tell whether to ask about losing
 * project settings.
 */
#include "gui/dialogs/hard_conf_dialog.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/dialogs/check_list.h"
#include "gui/dialogs/host_prompts.h"
#include "gui/model/config_queries.h"

namespace kelmora::gui {
namespace {

constexpr char kMayLoseSettings[] = "Warning, some project settings may be lost,  do you want to continue ?";
constexpr int kLowestFrequency = 1;
constexpr int kHighestFrequency = 8;

QListWidget* MakeList(int visibleRows, int visibleColumns) {
    auto* list = new QListWidget;
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics metrics = list->fontMetrics();
    list->setMinimumSize(metrics.horizontalAdvance('0') * visibleColumns,
                         (metrics.height() + 2) * visibleRows + 2 * list->frameWidth());
    return list;
}

/// Fills a list and selects the entry that is the wanted one, else the first that begins with it, else the first.
void FillAndSelect(QListWidget* list, const StringList& entries, const std::string& wanted) {
    // Clearing and refilling could emit currentRowChanged and start the cascade with half-filled
    // lists; the callers run the next step themselves.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& entry : entries) list->addItem(QString::fromStdString(entry));
    const int found = FindDeviceEntry(entries, wanted);
    // A negative result from FindDeviceEntry falls back to row 0; an empty list gets -1, no
    // selection, which SelectedText turns into an empty string.
    list->setCurrentRow(list->count() == 0 ? -1 : std::max(found, 0));
}

std::string SelectedText(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item ? item->text().toStdString() : std::string();
}

QLabel* Label(const char* text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

CHardConfDlg::CHardConfDlg(bool projectOpen, bool embedded, QWidget* parent)
    : QDialog(parent),
      projectOpen_(projectOpen),
      embedded_(embedded),
      hardware_(MakeList(5, 22)),
      mode_(MakeList(5, 10)),
      port_(MakeList(5, 8)),
      device_(MakeList(12, 22)),
      frequency_(new QLineEdit),
      frequencySpin_(new QSpinBox),
      protectionsLabel_(new QLabel("Protections:")),
      protections_(new QListWidget),
      ok_(new QPushButton("OK")),
      demo_(new QPushButton("Demo")),
      cancel_(new QPushButton("Cancel")) {
    setWindowTitle("Configuration");
    // A tool has few protocols and ports; the devices take the room.
    for (QListWidget* list : {hardware_, mode_, port_}) list->setMaximumHeight(list->minimumHeight());
    frequency_->setMaxLength(1);
    frequency_->setFixedWidth(frequency_->fontMetrics().horizontalAdvance('0') * 4 + 12);
    frequencySpin_->setRange(kLowestFrequency, kHighestFrequency);
    protectionsLabel_->setBuddy(protections_);
    protections_->setMinimumHeight((protections_->fontMetrics().height() + 2) * 4);
    ShowCheckBoxes(*protections_);
    for (QListWidget* list : {hardware_, mode_, port_, device_, protections_}) ShowKeyboardInSelection(*list);

    auto* grid = new QGridLayout(this);
    // The labels above the lists are as wide as their columns at a large font: keep them apart by the font's measure.
    const int spacing = std::max(grid->horizontalSpacing(), grid->verticalSpacing());
    grid->setHorizontalSpacing(std::max(spacing, fontMetrics().horizontalAdvance("MM")));
    grid->addWidget(Label("&Hardware :", hardware_), 0, 0);
    grid->addWidget(Label("Programming &mode:", mode_), 0, 1);
    grid->addWidget(Label("P&ort :", port_), 0, 2);
    grid->addWidget(hardware_, 1, 0);
    grid->addWidget(mode_, 1, 1);
    grid->addWidget(port_, 1, 2);
    grid->addWidget(Label("&Device :", device_), 2, 0);
    grid->addWidget(device_, 3, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // The rows and columns inside take the spacing of their own, which the grid's two spacings would leave at none.
    auto* frequencyRow = new QHBoxLayout;
    frequencyRow->setSpacing(spacing);
    frequencyRow->addWidget(Label("Cpu &Frequency:", frequency_));
    frequencyRow->addWidget(frequency_);
    frequencyRow->addWidget(frequencySpin_);
    frequencyRow->addStretch();
    grid->addLayout(frequencyRow, 4, 0, 1, 3);
    grid->addWidget(protectionsLabel_, 5, 0, 1, 3);
    grid->addWidget(protections_, 6, 0, 1, 3);
    grid->setRowStretch(3, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(spacing);
    buttons->addWidget(ok_);
    buttons->addWidget(demo_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 3, 6, 1);
    // A page of the project sheet has the sheet's own OK and Cancel.
    ok_->setVisible(!embedded_);
    cancel_->setVisible(!embedded_);
    ok_->setDefault(!embedded_);

    connect(hardware_, &QListWidget::currentRowChanged, this, [this] { OnHardwareSelChange(); });
    connect(mode_, &QListWidget::currentRowChanged, this, [this] { OnModeSelChange(); });
    connect(device_, &QListWidget::currentRowChanged, this, [this] { OnDeviceSelChange(); });
    connect(port_, &QListWidget::currentRowChanged, this, [this] { ReadControls(); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (Confirm()) accept();
    });
    connect(demo_, &QPushButton::clicked, this, [this] { OnDemo(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void CHardConfDlg::Preset(const HardwareChoice& preset) {
    preset_ = preset;
    // A full copy, so that demo and the protections, which ReadControls does not touch, carry over
    // from the preset.
    choice_ = preset;
    filled_ = false;
}

void CHardConfDlg::showEvent(QShowEvent* event) {
    // A page can be hidden and shown again; filling just once after each Preset keeps what the
    // user has selected meanwhile.
    if (!filled_) Fill();
    QDialog::showEvent(event);
}

void CHardConfDlg::Fill() {
    filled_ = true;
    modified_ = false;
    // While this is set, OnDeviceSelChange neither marks the dialog modified nor emits Modified,
    // so filling in the preset does not count as a user's change.
    initialising_ = true;
    StringList tools;
    ListTools(tools);
    FillAndSelect(hardware_, tools, choice_.hardware);
    // OnHardwareSelChange begins by reading the controls back into choice_. These lists therefore
    // first hold the preset's value as their one entry; empty lists would wipe it before the real
    // entries are searched.
    FillAndSelect(device_, {choice_.device}, choice_.device);
    FillAndSelect(mode_, {choice_.protocol}, choice_.protocol);
    FillAndSelect(port_, {choice_.port}, choice_.port);
    // Takes the text before the first space, so "4 MHz" gives 4; an empty or non-numeric text
    // gives 0 and selects the highest value, 8.
    const int frequency = QString::fromStdString(choice_.cpuFrequency).section(' ', 0, 0).toInt();
    frequencySpin_->setValue(frequency == 0 ? kHighestFrequency : frequency);
    OnHardwareSelChange();
    initialising_ = false;
    ReadControls();
}

void CHardConfDlg::ReadControls() {
    choice_.hardware = SelectedText(hardware_);
    choice_.protocol = SelectedText(mode_);
    choice_.port = SelectedText(port_);
    choice_.device = SelectedText(device_);
    choice_.cpuFrequency = frequency_->text().toStdString();
}

void CHardConfDlg::OnHardwareSelChange() {
    ReadControls();
    StringList modes;
    ListProtocols(choice_.hardware, modes);
    // Looks for the protocol read just before the refill, so it stays selected if the new tool has
    // it too; port and device are carried over the same way.
    FillAndSelect(mode_, modes, choice_.protocol);
    StringList ports;
    ListPorts(choice_.hardware, ports);
    FillAndSelect(port_, ports, choice_.port);
    OnModeSelChange();
}

void CHardConfDlg::OnModeSelChange() {
    // The device list still holds its old entries here, so this read leaves the old device in
    // choice_, which OnDeviceSelChange needs as the previous one.
    ReadControls();
    StringList devices;
    ListDevices(choice_.hardware, choice_.protocol, devices);
    FillAndSelect(device_, devices, choice_.device);
    OnDeviceSelChange();
}

void CHardConfDlg::OnDeviceSelChange() {
    // Saved before ReadControls overwrites it; FillProtections compares the two names to decide
    // between keeping and resetting the states.
    const std::string previous = choice_.device;
    ReadControls();
    FillProtections(previous);
    // No device offers a choice of CPU frequency.
    frequency_->setEnabled(IsCpuFreqSelectable(choice_.device));
    frequencySpin_->setVisible(IsCpuFreqSelectable(choice_.device));
    frequency_->clear();
    choice_.cpuFrequency.clear();
    if (initialising_) return;
    modified_ = true;
    emit Modified();
}

void CHardConfDlg::FillProtections(const std::string& previousDevice) {
    // Only a different device brings its default protections; when a refill ends on the same
    // device, the states in choice_, such as those of the preset, stay.
    if (choice_.device != previousDevice) {
        choice_.protections.clear();
        DefaultProtections(choice_.device, choice_.protections);
    }
    protections_->clear();
    for (const ProtectionState& protection : choice_.protections) {
        auto* item = new QListWidgetItem(QString::fromStdString(protection.name), protections_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(protection.state == 1 ? Qt::Checked : Qt::Unchecked);
    }
    const bool any = !choice_.protections.empty();
    protectionsLabel_->setVisible(any);
    protections_->setVisible(any);
}

bool CHardConfDlg::MayLoseSettings() {
    QMessageBox box(QMessageBox::Question, "Kelmora", kMayLoseSettings, QMessageBox::Yes | QMessageBox::No, this);
    FitToText(box);
    return box.exec() == QMessageBox::Yes;
}

bool CHardConfDlg::Confirm() {
    // Set before IsModified, which compares it with the preset: pressing OK after a demo preset
    // counts as a change even when no selection was touched.
    choice_.demo = false;
    if ((projectOpen_ || embedded_) && IsModified() && !MayLoseSettings()) {
        if (embedded_) {
            // After a No on the page, the choice goes back to the preset, except for the current
            // protections, which are kept.
            const Protections protections = choice_.protections;
            choice_ = preset_;
            choice_.protections = protections;
        }
        return false;
    }
    // Row n belongs to protections[n], as FillProtections added them in that order; the second
    // bound guards the index if the counts differ. Ticks reach choice_ only here, since
    // ReadControls leaves them out.
    for (int row = 0; row < protections_->count() && row < static_cast<int>(choice_.protections.size()); ++row) {
        choice_.protections[static_cast<size_t>(row)].state = protections_->item(row)->checkState() == Qt::Checked;
    }
    ReadControls();
    return true;
}

void CHardConfDlg::OnDemo() {
    // Set before the question so that IsModified sees the switch to demo; a No takes it back and
    // leaves the dialog open.
    choice_.demo = true;
    if (projectOpen_ && IsModified() && !MayLoseSettings()) {
        choice_.demo = false;
        return;
    }
    // The protection states stay those the list was filled with.
    ReadControls();
    if (embedded_) {
        // The page does not close itself but signals the sheet; a dialog of its own ends as
        // accepted, with choice_.demo telling Demo from OK.
        emit DemoChosen();
    } else {
        accept();
    }
}

}  // namespace kelmora::gui
