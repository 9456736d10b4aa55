#include "copy_member.h"

#include "make_folder.h"
#include "qvn_error.h"
#include "replace_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qvn {

namespace {

QString write_error(const QString &destination, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(destination), reason);
}

// Removes the temporary file unless it was renamed over its destination.
class TempFile {
public:
    explicit TempFile(const QString &destination)
        : m_file(temp_path_beside(destination))
    {
        // a new regular file: never follows or reuses whatever is there
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            throw QvnError(write_error(destination, m_file.errorString()));
    }
    ~TempFile()
    {
        if (m_renamed)
            return;
        m_file.close();
        m_file.remove();
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    QFile &file() { return m_file; }
    void renamed() { m_renamed = true; }

private:
    QFile m_file;
    bool m_renamed = false;
};

} // namespace

bool copy_member(const PlannedMember &member, MemberData &data, const std::function<bool()> &abandon,
                 QStringList &created_folders)
{
    make_folder(QFileInfo(member.destination).path(), created_folders);

    TempFile temp(member.destination);
    QFile &out = temp.file();
    for (;;) {
        if (abandon())
            return false;
        const std::span<const char> piece = data.next();
        const auto n = static_cast<qint64>(piece.size());
        if (n == 0)
            break;
        // a short write carries no reason; the next attempt tells why
        for (qint64 done = 0; done < n;) {
            const qint64 written = out.write(piece.data() + done, n - done);
            if (written <= 0)
                throw QvnError(write_error(member.destination, out.errorString()));
            done += written;
        }
    }
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw QvnError(write_error(member.destination, out.errorString()));

    replace_file(out.fileName(), member.destination);
    temp.renamed();
    return true;
}

} // namespace qvn
