#pragma once
// The information window: the program's name and version, its maker, and where the
// settings and the control socket live.
#include <QDialog>

namespace tessaline::shell {

class InfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit InfoWindow(QWidget* parent);
};

} // namespace tessaline::shell
