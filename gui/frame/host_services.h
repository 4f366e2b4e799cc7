#pragma once

#include <QObject>

namespace kelmora::gui {

/// While it lives, the libraries can ask the user, keep the window painted and see Escape.
class HostServices : public QObject {
public:
    HostServices();
    ~HostServices() override;

    /// To be called as an operation begins: only Escape pressed from now on stops it.
    static void ForgetEscape();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
};

}  // namespace kelmora::gui
