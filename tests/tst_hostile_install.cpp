/*
 * Installs each archive of hostile_archives() into a prepared library and checks what is left on
 * disk, whether the install finished or failed. The test writes the archive, lays down the files
 * that exist beforehand, installs, and then compares the folder with both the old and the new
 * contents. A QvnError is kept as text instead of failing at once, because some archives are
 * expected to be refused.
 */
#include "hostile_archives.h"
#include "install_from_zip.h"
#include "library_tree.h"
#include "qvn_error.h"
#include "temp_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace qvn;

namespace {

constexpr QDir::Filters EVERYTHING = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Puts the case-folded form of each path in a set and stops at the first repeat: "A.stl" after
// "a.stl" finds "a.stl" already there.
bool has_names_differing_only_in_case(const Tree &tree)
{
    QSet<QString> folded;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (folded.contains(it.key().toCaseFolded()))
            return true;
        folded.insert(it.key().toCaseFolded());
    }
    return false;
}

// Creates a lower-case file and asks for it in capitals, so the answer holds for this folder's
// file system and not just for the platform. The folder must exist; if the probe cannot be created
// the answer is false and the row is not skipped.
bool folds_case(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/case-probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    const bool folds = QFileInfo::exists(folder + QStringLiteral("/CASE-PROBE"));
    probe.remove();
    return folds;
}


} // namespace

class tst_HostileInstall : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> m_root;
    // Kept apart from m_root, so that the archive does not show up when the root is listed for
    // stray files.
    std::optional<QTemporaryDir> m_archives;
    QString m_library;
    QString m_zip;

private slots:
    void init();
    void copy_data();
    void copy();
};

void tst_HostileInstall::init()
{
    // emplace() destroys the previous row's folder with its contents before making a new one.
    m_root.emplace();
    m_archives.emplace();
    QVERIFY(m_root->isValid() && m_archives->isValid());
    // a parent of its own, so that anything written beside the library is seen
    m_library = m_root->filePath(QStringLiteral("parent/library"));
    QVERIFY(QDir().mkpath(m_library));
    m_zip = m_archives->filePath(QStringLiteral("hostile.zip"));
}

void tst_HostileInstall::copy_data()
{
    QTest::addColumn<HostileArchive>("archive");
    for (const HostileArchive &archive : hostile_archives())
        QTest::newRow(archive.name) << archive;
}

void tst_HostileInstall::copy()
{
    QFETCH(HostileArchive, archive);
    if (has_names_differing_only_in_case(archive.written) && folds_case(m_library))
        QSKIP("this file system folds letter case: names differing only in case are one file here");
    write_hostile(m_zip, archive);
    QVERIFY(write_tree(m_library, archive.before));

    QString failure;
    try {
        install_from_zip(m_zip, m_library);
    } catch (const QvnError &error) {
        failure = error.description();
    }

    // An empty list means the install must finish; otherwise it must fail, with each listed word
    // in its message.
    if (archive.failure.isEmpty()) {
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("failed: ") + failure));
    } else {
        QVERIFY2(!failure.isEmpty(), "finished");
        for (const QString &word : archive.failure)
            QVERIFY2(failure.contains(word), qPrintable(QStringLiteral("'%1' lacks '%2'").arg(failure, word)));
    }

    QCOMPARE(QDir(m_root->path()).entryList(EVERYTHING), QStringList{QStringLiteral("parent")});
    QCOMPARE(QDir(m_root->filePath(QStringLiteral("parent"))).entryList(EVERYTHING),
             QStringList{QStringLiteral("library")});

    const Tree after = read_tree(m_library);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString &path = it.key();
        // A name that looks temporary is accepted if the archive itself holds a member of that
        // name.
        QVERIFY2(!is_temp_name(QFileInfo(path).fileName()) || archive.written.contains(path),
                 qPrintable(QStringLiteral("temporary file left behind: ") + path));
        const bool untouched = archive.before.contains(path) && archive.before.value(path) == it.value();
        const bool complete = archive.written.contains(path) && archive.written.value(path) == it.value();
        QVERIFY2(untouched || complete,
                 qPrintable(QStringLiteral("%1 is neither the old file nor the complete new one").arg(path)));
    }
    for (auto it = archive.before.cbegin(); it != archive.before.cend(); ++it)
        QVERIFY2(after.contains(it.key()), qPrintable(QStringLiteral("lost: ") + it.key()));
    // Only a finished install owes every member; after a failure a mix of old and new files is
    // accepted.
    if (failure.isEmpty()) {
        for (auto it = archive.written.cbegin(); it != archive.written.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(QStringLiteral("not written: ") + it.key()));
    }
}

QTEST_GUILESS_MAIN(tst_HostileInstall)
#include "tst_hostile_install.moc"
