#pragma once

#include <QDialog>

namespace mireval {

// A fixed-size tool dialog, centred on the screen every time it is shown,
// that Escape does not close. Closing it only hides it.
class CentredDialog : public QDialog {
    Q_OBJECT
public:
    CentredDialog(const QString& caption, QSize clientSize, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace mireval
