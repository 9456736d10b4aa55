#pragma once

#include <QLocale>
#include <QString>

namespace qvn {

// Counts are shown in the digits and digit groups of `locale` from now on:
// the window's language sets it. Any thread may show a count meanwhile.
void use_count_locale(const QLocale &locale);

// A count of files, in the digit groups of the language in use.
QString count_text(qint64 count);

} // namespace qvn
