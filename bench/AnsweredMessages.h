#pragma once

// How the benchmarks answer the window's messages: at once, with no person
// at the screen.
#include "ui/Messages.h"

#include <QString>
#include <cstdio>
#include <functional>
#include <utility>

namespace mireval::bench {

enum class MessageKind { Question, Warning, Notice, Error };

// Answers a question as `answer` says and every other message with its one
// OK, then hands each message, its kind and its answer to `seen`. By default
// every question is answered OK and the other messages are printed on
// stderr: a benchmark expects none of them.
class AnsweredMessages : public MessageService {
public:
    using Answer = std::function<bool(const QString& text)>;
    using Seen = std::function<void(MessageKind kind, const QString& text, bool answer)>;

    explicit AnsweredMessages(Seen seen = PrintOnStderr, Answer answer = AnswerOk)
        : m_seen(std::move(seen))
        , m_answer(std::move(answer))
    {
    }

    bool Question(QWidget*, const QString& text, const QString&, QuestionButtons) override
    {
        const bool answer = m_answer(text);
        m_seen(MessageKind::Question, text, answer);
        return answer;
    }
    void Warning(QWidget*, const QString& text, const QString&) override { m_seen(MessageKind::Warning, text, true); }
    void Notice(const QString& text) override { m_seen(MessageKind::Notice, text, true); }
    void Error(const QString& text) override { m_seen(MessageKind::Error, text, true); }

    static bool AnswerOk(const QString&) { return true; }
    static void PrintOnStderr(MessageKind kind, const QString& text, bool)
    {
        if (kind != MessageKind::Question)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }

private:
    Seen m_seen;
    Answer m_answer;
};

} // namespace mireval::bench
