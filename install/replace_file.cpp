#include "replace_file.h"

#include "qvn_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#endif

namespace qvn {

QString temp_path_beside(const QString &destination)
{
    const quint64 token = QRandomGenerator::global()->generate64();
    return QFileInfo(destination).path() + u'/' + TEMP_NAME_PREFIX
        + QString::number(token, 16).rightJustified(16, u'0') + TEMP_NAME_SUFFIX;
}

void replace_file(const QString &from, const QString &to)
{
    // QFile::rename refuses to replace an existing file
#ifdef Q_OS_WIN
    const bool replaced = MoveFileExW(qUtf16Printable(QDir::toNativeSeparators(from)),
                                      qUtf16Printable(QDir::toNativeSeparators(to)), MOVEFILE_REPLACE_EXISTING);
    const int code = replaced ? 0 : static_cast<int>(GetLastError());
#else
    const bool replaced = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    const int code = replaced ? 0 : errno;
#endif
    if (!replaced)
        throw QvnError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(to), qt_error_string(code)));
}

} // namespace qvn
