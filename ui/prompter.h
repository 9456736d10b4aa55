#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace qvn {

// The dialogs and message boxes the window asks the user with, each over the
// given parent. Tests answer them with a recorder instead.
class Prompter {
public:
    virtual ~Prompter() = default;

    // The chosen path, or nothing when the dialog was cancelled.
    virtual std::optional<QString> open_file(QWidget *parent, const QString &caption, const QString &filter) = 0;
    virtual std::optional<QString> choose_folder(QWidget *parent, const QString &caption) = 0;

    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    // details: shown on request below the text, empty for none
    virtual void critical(QWidget *parent, const QString &title, const QString &text, const QString &details) = 0;
    // True when the user picks `yes`; `no`, the safe answer, is what Esc and
    // closing the box pick.
    virtual bool question(QWidget *parent, const QString &title, const QString &text, const QString &yes,
                          const QString &no) = 0;
    // Closes the question open now, if one is, as closing its box would:
    // `no` is its answer. A question about what has just ended must not stay.
    virtual void close_question() = 0;
};

// QFileDialog and QMessageBox.
class QtPrompter : public Prompter {
public:
    std::optional<QString> open_file(QWidget *parent, const QString &caption, const QString &filter) override;
    std::optional<QString> choose_folder(QWidget *parent, const QString &caption) override;

    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void critical(QWidget *parent, const QString &title, const QString &text, const QString &details) override;
    bool question(QWidget *parent, const QString &title, const QString &text, const QString &yes,
                  const QString &no) override;
    void close_question() override;

private:
    QPointer<QMessageBox> m_open_question;
};

} // namespace qvn
