/*
 * Checks which file names count as temporary files, and that an install clears away such a file
 * when nobody holds it. The first test runs is_temp_name over a table of built names. The second
 * sets up leftovers in the library, installs a small archive with install_from_zip and looks at
 * which files are still there. Both work in the folders that init makes afresh.
 */
#include "install_case.h"
#include "install_from_zip.h"
#include "platform_files.h"
#include "reserved_names.h"
#include "temp_names.h"
#include "zip_fixture.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <system_error>

using namespace qvn;

class tst_TempFiles : public InstallCase {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees files
    // left by another.
    void init();

    void temp_names_known_data();
    void temp_names_known();
    void stale_temp_files_removed_held_ones_kept();
};

void tst_TempFiles::init()
{
    make_folders();
}

void tst_TempFiles::temp_names_known_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("temporary");

    // Sixteen lowercase hex digits; the rows below change this length, the case or the part after
    // it one at a time.
    const QString id = QStringLiteral("0123456789abcdef");
    QTest::newRow("a staged file") << staged_name(id, 0) << true;
    QTest::newRow("a staged file of a large archive") << staged_name(id, 123456) << true;
    QTest::newRow("by the id alone, as older versions named them")
        << TEMP_NAME_PREFIX + QStringLiteral("00000000deadbeef") + TEMP_NAME_SUFFIX << true;
    // Built from the same kind of id and position, yet it must not be taken for a staged file.
    QTest::newRow("a file moved aside") << aside_name(id, 7) << false;
    QTest::newRow("capital hex digits") << TEMP_NAME_PREFIX + QStringLiteral("00000000DEADBEEF") + TEMP_NAME_SUFFIX
                                        << false;
    QTest::newRow("an id one digit short") << TEMP_NAME_PREFIX + id.chopped(1) + TEMP_NAME_SUFFIX << false;
    QTest::newRow("an id one digit long") << TEMP_NAME_PREFIX + id + u'0' + TEMP_NAME_SUFFIX << false;
    QTest::newRow("a dash without a position") << TEMP_NAME_PREFIX + id + u'-' + TEMP_NAME_SUFFIX << false;
    QTest::newRow("a position that is no number") << TEMP_NAME_PREFIX + id + QStringLiteral("-7a") + TEMP_NAME_SUFFIX
                                                  << false;
    // QChar::isDigit accepts this character too, so the position has to be tested against 0 to 9.
    QTest::newRow("a position in Arabic-Indic digits")
        << TEMP_NAME_PREFIX + id + QStringLiteral("-\u0663") + TEMP_NAME_SUFFIX << false;
    QTest::newRow("something before the prefix") << u'x' + staged_name(id, 0) << false;
    QTest::newRow("something after the suffix") << staged_name(id, 0) + u'~' << false;
    QTest::newRow("prefix and suffix alone") << TEMP_NAME_PREFIX + TEMP_NAME_SUFFIX << false;
    QTest::newRow("the journal") << JOURNAL_NAME.toString() << false;
}

void tst_TempFiles::temp_names_known()
{
    QFETCH(QString, name);
    QFETCH(bool, temporary);

    QCOMPARE(is_temp_name(name), temporary);
}

void tst_TempFiles::stale_temp_files_removed_held_ones_kept()
{
    const QString implant = m_library + QStringLiteral("/implant");
    const QString stale = implant + u'/' + TEMP_NAME_PREFIX + QStringLiteral("00000000deadbeef") + TEMP_NAME_SUFFIX;
    const QString look_alike = implant + u'/' + TEMP_NAME_PREFIX + QStringLiteral("notes") + TEMP_NAME_SUFFIX;
    // The name itself would qualify; the file stays because the archive below has no member for
    // teeth.
    const QString elsewhere = m_library + QStringLiteral("/teeth/") + TEMP_NAME_PREFIX
        + QStringLiteral("00000000deadbeef") + TEMP_NAME_SUFFIX;
    write_file(stale, "left by a copy that was killed");
    write_file(look_alike, "not ours");
    write_file(elsewhere, "in a folder this copy does not write into");
    // another copy, not kept away by this library's journal (one into a
    // library below this one), still holding its file in the same folder
    std::error_code error;
    const HeldFolder implant_folder = open_library_folder(implant, error);
    QVERIFY(!error);
    const QString running_name = staged_name(QStringLiteral("0123456789abcdef"), 7);
    HeldFile running = create_held_file(implant_folder, running_name, NewFileHold::Locked, error);
    QVERIFY2(running.is_open(), error.message().c_str());
    // Runs on an early return from a failed check as well, and before running and implant_folder,
    // declared above it, are destroyed.
    const auto let_go = qScopeGuard([&] { discard_held_file(std::move(running), implant_folder, running_name); });
    // With the two files written by hand taken out, what remains is the path of the held file,
    // which the last check needs.
    QStringList held = temp_files(implant);
    held.removeAll(stale);
    held.removeAll(look_alike);
    // Also guards held.first() below, since a failed comparison leaves the test here.
    QCOMPARE(held.size(), 1);

    write_zip(m_zip, {ZipMember::file("implant/a.stl"), ZipMember::file("attachments/c.stl")});
    install_from_zip(m_zip, m_library);

    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(look_alike));
    QVERIFY(QFileInfo::exists(elsewhere));
    QVERIFY(QFileInfo::exists(held.first()));
}

QTEST_GUILESS_MAIN(tst_TempFiles)
#include "tst_temp_files.moc"
