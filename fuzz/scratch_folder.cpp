#include "scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace qvn {

namespace {

QString scratch_base()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        return shm.filePath();
    return QDir::tempPath();
}

} // namespace

const QString &scratch_folder()
{
    static const QTemporaryDir dir(scratch_base() + QStringLiteral("/qvn-fuzz-XXXXXX"));
    static const QString path = dir.path();
    if (!dir.isValid())
        invariant_broken("cannot create the scratch folder", scratch_base());
    return path;
}

void write_bytes(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile file(path);
    const auto length = static_cast<qint64>(size);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), length) != length)
        invariant_broken("cannot write the input", path);
}

void invariant_broken(const char *what, const QString &path)
{
    std::fprintf(stderr, "INVARIANT BROKEN: %s: %s\n", what, qPrintable(path));
    std::abort();
}

} // namespace qvn
