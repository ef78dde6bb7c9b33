#pragma once

#include <QAbstractItemView>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

// Answers `dialog` as soon as it is shown (a modal dialog's exec() does not
// return to the caller before it is answered).
inline void AnswerWhenShown(QFileDialog* dialog, std::function<void(QFileDialog*)> answer)
{
    auto* poll = new QTimer(dialog);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, answer = std::move(answer)] {
        if (!dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(dialog);
    });
    poll->start();
}

// Types `path` into the dialog's name box and confirms, as a user does. The
// user types into the focused box, which takes the list's selection of the
// name offered back; the folder may have loaded and selected that name
// before the answer comes, and a selected file wins over a typed name.
inline void TypeName(QFileDialog* dialog, const QString& path)
{
    AnswerWhenShown(dialog, [path](QFileDialog* shown) {
        auto* nameBox = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameBox);
        for (QAbstractItemView* view : shown->findChildren<QAbstractItemView*>())
            view->clearSelection();
        nameBox->setFocus();
        nameBox->setText(path);
        static_cast<QDialog*>(shown)->accept(); // QFileDialog::accept, as its button calls it
        if (shown->isVisible()) {               // the dialog did not take the name: end it rather than wait
            shown->reject();
            QFAIL(qPrintable(QStringLiteral("the dialog did not take %1").arg(path)));
        }
    });
}

// The bytes of a file, or a text no file compares equal to.
inline QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
