#include "ui/FileNameDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

namespace mireval {

std::optional<QString> ChooseFileName(QFileDialog* dialog, const QString& offered)
{
    if (!offered.isEmpty())
        dialog->selectFile(offered);
    QString chosen;
    const QMetaObject::Connection taken = QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
        [&chosen](const QStringList& files) { chosen = files.isEmpty() ? QString() : files.first(); });
    const int answer = dialog->exec();
    QObject::disconnect(taken);
    // Enter typed in the name box accepts the dialog from within its
    // completion list's key handling, which then leaves the list up on its
    // own; it would take the next click meant for the window.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
        completer->popup()->hide();
    if (answer != QDialog::Accepted || chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace mireval
