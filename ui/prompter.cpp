#include "prompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace qvn {

namespace {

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

} // namespace qvn
