#pragma once

#include "ui/CentredDialog.h"

class QLabel;
class QPushButton;
class QFrame;

namespace mireval {

// The version box "バージョン情報".
class TAboutBox : public CentredDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QPushButton* OKButton;
};

} // namespace mireval
