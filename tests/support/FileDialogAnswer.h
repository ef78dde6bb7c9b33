#pragma once

#include <QFileDialog>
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
