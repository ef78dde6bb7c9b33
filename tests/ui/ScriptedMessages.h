#pragma once

#include "ui/Messages.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace mireval::testing {

// Answers every message at once, as a script says, and records what was shown.
class ScriptedMessages : public MessageService {
public:
    enum class Kind { Question, Warning, Notice, Error };
    struct Shown {
        Kind kind;
        QString text;
        QString title;
    };

    std::vector<Shown> shown;
    std::deque<bool> answers; // for questions, in order; OK / Yes when the script runs out

    bool Question(QWidget*, const QString& text, const QString& title, QuestionButtons) override
    {
        shown.push_back({ Kind::Question, text, title });
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Warning(QWidget*, const QString& text, const QString& title) override
    {
        shown.push_back({ Kind::Warning, text, title });
    }
    void Notice(const QString& text) override { shown.push_back({ Kind::Notice, text, {} }); }
    void Error(const QString& text) override { shown.push_back({ Kind::Error, text, {} }); }

    QStringList texts() const
    {
        QStringList list;
        for (const Shown& s : shown)
            list << s.text;
        return list;
    }
};

} // namespace mireval::testing
