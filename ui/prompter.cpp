/*
 * Asks and informs the user through modal Qt dialogs, each call returning once its dialog is
 * closed. The three notices share show_box(), while question() builds its own box and publishes it
 * in m_open_question for as long as it is open. That lets close_question() reach it from code run
 * by the event loop inside exec().
 */
#include "prompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace qvn {

namespace {

// Qt's file dialogs return an empty string when cancelled.
std::optional<QString> unless_empty(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void show_box(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text,
              const QString &details = QString())
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // failure descriptions may hold '<' and must not be taken for markup
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(details);
    box.exec();
}

} // namespace

std::optional<QString> QtPrompter::open_file(QWidget *parent, const QString &caption, const QString &filter)
{
    return unless_empty(QFileDialog::getOpenFileName(parent, caption, QString(), filter));
}

std::optional<QString> QtPrompter::choose_folder(QWidget *parent, const QString &caption)
{
    return unless_empty(QFileDialog::getExistingDirectory(parent, caption, QString()));
}

void QtPrompter::warning(QWidget *parent, const QString &title, const QString &text)
{
    show_box(QMessageBox::Warning, parent, title, text);
}

void QtPrompter::information(QWidget *parent, const QString &title, const QString &text)
{
    show_box(QMessageBox::Information, parent, title, text);
}

void QtPrompter::critical(QWidget *parent, const QString &title, const QString &text, const QString &details)
{
    show_box(QMessageBox::Critical, parent, title, text, details);
}

bool QtPrompter::question(QWidget *parent, const QString &title, const QString &text, const QString &yes,
                          const QString &no)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *chosen_yes = box.addButton(yes, QMessageBox::DestructiveRole);
    QPushButton *chosen_no = box.addButton(no, QMessageBox::RejectRole);
    // Enter and Esc both land on no, so yes takes a deliberate choice.
    box.setDefaultButton(chosen_no);
    box.setEscapeButton(chosen_no);
    m_open_question = &box;
    box.exec();
    m_open_question = nullptr;
    // Compares with yes instead of no, so a box closed without a click on either button counts as
    // no.
    return box.clickedButton() == chosen_yes;
}

void QtPrompter::close_question()
{
    // Ends exec() in question() without clicking a button, which makes that call return false.
    if (m_open_question)
        m_open_question->reject();
}

} // namespace qvn
