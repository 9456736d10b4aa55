#pragma once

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
};

} // namespace qvn
