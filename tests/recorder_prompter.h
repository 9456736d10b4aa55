#pragma once

#include "prompter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// Answers the window's dialogs from prepared answers and records every box
// instead of showing it.
class RecorderPrompter : public qvn::Prompter {
public:
    struct Call {
        QString kind;  // "open_file", "choose_folder", "warning", "information", "critical", "question"
        QWidget *parent;
        QString title;  // the caption for dialogs
        QString text;   // the filter for the open-file dialog
        QString details = {};
        // a question's two answers
        QStringList answers = {};
    };

    QList<Call> calls;
    // one answer per dialog or question, in order; none left means the
    // dialog is cancelled, the question closed
    QList<std::optional<QString>> answers;
    // runs while a box is open, before its OK
    std::function<void()> while_box_shows;

    std::optional<QString> open_file(QWidget *parent, const QString &caption, const QString &filter) override
    {
        calls.append({QStringLiteral("open_file"), parent, caption, filter});
        return next_answer();
    }

    std::optional<QString> choose_folder(QWidget *parent, const QString &caption) override
    {
        calls.append({QStringLiteral("choose_folder"), parent, caption, QString()});
        return next_answer();
    }

    void warning(QWidget *parent, const QString &title, const QString &text) override
    {
        calls.append({QStringLiteral("warning"), parent, title, text});
        box_shows();
    }

    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        calls.append({QStringLiteral("information"), parent, title, text});
        box_shows();
    }

    void critical(QWidget *parent, const QString &title, const QString &text, const QString &details) override
    {
        calls.append({QStringLiteral("critical"), parent, title, text, details});
        box_shows();
    }

    bool question(QWidget *parent, const QString &title, const QString &text, const QString &yes,
                  const QString &no) override
    {
        calls.append({QStringLiteral("question"), parent, title, text, QString(), {yes, no}});
        return next_answer() == yes;
    }

    void close_question() override { ++questions_closed; }
    int questions_closed = 0;

    // the boxes that tell, without the dialogs and questions that ask
    QList<Call> boxes() const { return of_kind({"warning", "information", "critical"}); }
    QList<Call> questions() const { return of_kind({"question"}); }

private:
    QList<Call> of_kind(const QStringList &kinds) const
    {
        QList<Call> found;
        for (const Call &call : calls) {
            if (kinds.contains(call.kind))
                found.append(call);
        }
        return found;
    }

    void box_shows()
    {
        if (while_box_shows)
            while_box_shows();
    }

    std::optional<QString> next_answer()
    {
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
};
