/*
 * Builds the scratch folders an install test runs in, turns a failing install into the text of its
 * error, and makes or finds the files around it. make_folders() has to come first, because
 * install_failure() takes the archive and library paths it sets.
 */
#include "install_case.h"

#include "install_from_zip.h"
#include "qvn_error.h"
#include "temp_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

using namespace qvn;

void InstallCase::make_folders()
{
    // emplace() destroys the previous test's folder, contents included, before it makes the new
    // one.
    m_root.emplace();
    m_archives.emplace();
    QVERIFY(m_root->isValid() && m_archives->isValid());
    m_parent = m_root->filePath(QStringLiteral("outer"));
    m_library = m_parent + QStringLiteral("/library");
    QVERIFY(QDir().mkpath(m_library));
    m_zip = m_archives->filePath(QStringLiteral("in.zip"));
}

QString InstallCase::install_failure(const qvn::InstallOptions &options)
{
    try {
        // Another exception type is not caught here and reaches the test.
        install_from_zip(m_zip, m_library, options);
    } catch (const QvnError &failure) {
        return failure.description();
    }
    return {};
}

QByteArray noise(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    // Rounded up to whole 32-bit words for fillRange(), then cut back: size 5 fills 8 bytes and
    // keeps 5.
    QByteArray bytes((size + 3) / 4 * 4, Qt::Uninitialized);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    bytes.truncate(size);
    return bytes;
}

void write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // QFAIL returns from this helper alone; the caller runs on.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QFAIL(qPrintable(QStringLiteral("cannot write %1").arg(path)));
}

Tree below(const QString &folder, const Tree &tree)
{
    if (tree.isEmpty())
        return {{folder + u'/', "empty folder"}};
    Tree prefixed;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        prefixed.insert(folder + u'/' + it.key(), it.value());
    return prefixed;
}

QStringList temp_files(const QString &root)
{
    QStringList found;
    QDirIterator it(root, {TEMP_NAME_PREFIX + u'*' + TEMP_NAME_SUFFIX}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}
