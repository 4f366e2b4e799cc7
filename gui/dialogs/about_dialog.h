#pragma once

#include <QDialog>
#include <string>

namespace kelmora::gui {

class CAboutDlg : public QDialog {
public:
    /// The hardware and the protocol name the plug-in whose version is listed.
    CAboutDlg(const std::string& hardware, const std::string& protocol, QWidget* parent);
};

}  // namespace kelmora::gui
