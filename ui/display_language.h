#pragma once

#include <QString>
#include <QStringList>

namespace qvn {

// The languages the window speaks beside English, the language its texts
// are written in.
QStringList translated_languages();

// The first of the user's UI languages, most wanted first (as
// QLocale::uiLanguages() lists them), that the window speaks: a language
// code such as "de", or "en" when it speaks none of them.
QString chosen_language(const QStringList &ui_languages);

// Makes the window speak `language` from now on: the program's texts,
// Qt's own (standard buttons, file dialogs) and the digit groups of counts.
// English removes every translation.
void use_language(const QString &language);

} // namespace qvn
