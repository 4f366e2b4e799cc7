#pragma once

#include <QDialog>
#include <QStringList>
#include <string>

#include "platform/paths.h"

namespace kelmora::gui {

/// The product's picture, drawn rather than stored, with a one-pixel relief frame.
class CAppLogo : public QWidget {
public:
    explicit CAppLogo(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The product, its identification and the versions of its data files, and lines about the machine, the modules and
/// the copyrights, by category.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    enum class Category { System, Modules, Copyrights };

    /// The hardware and the protocol name the plug-in whose version is listed; empty names list none. The modules are
    /// looked for in `productFolder`.
    CAboutDlg(const std::string& hardware, const std::string& protocol, QWidget* parent,
              platform::Path productFolder = platform::ProductFolder());

    /// The lines of a category, label and value parted by tabs.
    [[nodiscard]] QStringList Lines(Category category) const;

private:
    std::string hardware_;
    std::string protocol_;
    platform::Path productFolder_;
};

}  // namespace kelmora::gui
