/*
 * Checks that resolved_path() gives the expected path for an existing folder, for one whose tail
 * is missing and for one with a dot-dot part. The rows are relative to the temporary root, which
 * is resolved first and then cut off the result.
 */
#include "file_entry.h"
#include "install_case.h"

#include <QTest>

using namespace qvn;

class tst_FileEntry : public InstallCase {
    Q_OBJECT

private slots:
    void init();

    void resolved_path_data();
    void resolved_path();
};

void tst_FileEntry::init()
{
    make_folders();
}

void tst_FileEntry::resolved_path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("existing folder") << "outer/library" << "outer/library";
    QTest::newRow("missing tail kept") << "outer/library/implant/nobel" << "outer/library/implant/nobel";
    QTest::newRow("dot-dot folded") << "outer/library/../library/implant" << "outer/library/implant";
}

void tst_FileEntry::resolved_path()
{
    QFETCH(QString, path);
    QFETCH(QString, resolved);
    // the temporary folder itself may lie behind a link
    const QString root = qvn::resolved_path(m_root->path());
    QVERIFY(!root.isEmpty());
    const QString got = qvn::resolved_path(m_root->filePath(path));
    // The 1 is the separator: "outer/library" has 13 characters, so the result must be 14 longer
    // than the root for mid() to start at the right place.
    QVERIFY2(is_same_or_below(got, root) && got.size() == root.size() + 1 + resolved.size(), qPrintable(got));
    QCOMPARE(got.mid(root.size() + 1), resolved);
}

QTEST_GUILESS_MAIN(tst_FileEntry)
#include "tst_file_entry.moc"
