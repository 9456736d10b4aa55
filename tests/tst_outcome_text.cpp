/*
 * Checks how errors become a FailureKind, how that kind and the programs holding a file become
 * advice, and how the finished texts for failure and success are put together. Most tests are
 * table-driven: a _data slot fills rows, and the slot of the same name fetches one row and
 * compares the result with literal text or a kind. The mapping and wording tests work on values
 * built by hand, while real_failures and the held-file test write an archive into a temporary
 * folder, run install_from_zip and inspect the Failure carried by the QvnError it throws. No state
 * is shared between tests, so each can run alone.
 */
#include "holding_programs.h"
#include "install_from_zip.h"
#include "install_outcome_text.h"
#include "outcome_text.h"
#include "qvn_error.h"
#include "system_failure.h"
#include "zip_failure.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <system_error>

#include <zip.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace qvn;

// QFETCH moves row values through QVariant, which needs the enum known as a metatype. The macro
// has to stand at global scope, hence the qualified name.
Q_DECLARE_METATYPE(qvn::FailureKind)

namespace {

// This system's own text for an error, as Qt's file classes give it.
QString qt_text(int code)
{
    // The wording depends on the platform and its language, so rows that expect system text
    // compute it here instead of spelling it out.
    return qt_error_string(code);
}

#ifdef Q_OS_WIN
// std::system_category reads Windows error numbers on Windows and errno values elsewhere, so the
// codes paired with it differ by platform. Mixing them up changes the meaning: EACCES is 13, but
// 13 as a Windows error is ERROR_INVALID_DATA.
const int ACCESS_DENIED = ERROR_ACCESS_DENIED;
const int IN_USE = ERROR_SHARING_VIOLATION;
const int DISK_FULL = ERROR_DISK_FULL;
#else
const int ACCESS_DENIED = EACCES;
// ETXTBSY is what POSIX systems report when a program file that is being run is opened for
// writing, the nearest match there to a sharing violation.
const int IN_USE = ETXTBSY;
const int DISK_FULL = ENOSPC;
#endif

const QString ENCRYPTED = QStringLiteral("The archive is password-protected and cannot be installed.");
// Expected for two kinds, Damaged and UnsupportedMethod, so a change of this sentence touches the
// rows of both.
const QString DAMAGED = QStringLiteral("The archive is damaged or incomplete: download it again.");
// Must match the advice character for character. It is compared alone in advice() and as the last
// part of a whole box text in failure_box_text().
const QString FOREIGN_JOURNAL = QStringLiteral(
    "This file stands in the way of every install into this library. If it is another user's install journal, that "
    "user's or an administrator's next install into this library undoes the interrupted install and removes it; if "
    "it is not a journal, remove it, then install again.");

// What real_failures() does to an archive after it has been written whole. Each value other than
// None changes the finished file in place, so the fault is met by the installer and not by the
// code that writes the zip.
enum class Damage { None, FlipData, LzmaMethod, CutShort, SizeTooLarge };

} // namespace

// Stands outside the unnamed namespace because the macro specializes a Qt template and works only
// at global scope.
Q_DECLARE_METATYPE(Damage)

class tst_OutcomeText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these by name: X_data runs first, then X once for each row it added. Renaming
    // one of a pair without the other leaves the test without its rows, and QFETCH then fails.
    void kinds_from_system_codes_data();
    void kinds_from_system_codes();
    void kinds_from_zip_codes_data();
    void kinds_from_zip_codes();
    void advice_ignores_the_system_wording_data();
    void advice_ignores_the_system_wording();
    void rights_not_given_is_said_whole();
    void real_failures_data();
    void real_failures();
    void a_file_held_open_is_refused_with_advice();
    void a_file_nobody_holds_has_no_holders();
    void advice_data();
    void advice();
    void failure_box_text_data();
    void failure_box_text();
    void success_box_text_data();
    void success_box_text();
    void outcome_text_data();
    void outcome_text();
};

void tst_OutcomeText::kinds_from_system_codes_data()
{
    QTest::addColumn<int>("code");
    // An error number means nothing without its category, so each row carries this flag and the
    // test builds the std::error_code from both.
    QTest::addColumn<bool>("system_category");
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("access denied, C library") << EACCES << false << FailureKind::AccessDenied;
    QTest::newRow("read-only file system, C library") << EROFS << false << FailureKind::AccessDenied;
    QTest::newRow("disk full, C library") << ENOSPC << false << FailureKind::DiskFull;
    QTest::newRow("busy, C library") << EBUSY << false << FailureKind::InUse;
    QTest::newRow("gone, C library") << ENOENT << false << FailureKind::NotFound;
    // A code without a kind of its own must fall to Unexpected, not to the nearest kind, since a
    // kind with advice would send the user after the wrong cause.
    QTest::newRow("a name too long: no kind of its own") << ENAMETOOLONG << false << FailureKind::Unexpected;
    QTest::newRow("access denied, system") << ACCESS_DENIED << true << FailureKind::AccessDenied;
    QTest::newRow("in use, system") << IN_USE << true << FailureKind::InUse;
    QTest::newRow("disk full, system") << DISK_FULL << true << FailureKind::DiskFull;
    // Code 0 makes an error_code that tests as false. It still has to give a kind, and Unexpected
    // is the one that claims nothing.
    QTest::newRow("no error at all") << 0 << true << FailureKind::Unexpected;
}

void tst_OutcomeText::kinds_from_system_codes()
{
    QFETCH(int, code);
    QFETCH(bool, system_category);
    QFETCH(FailureKind, kind);

    QCOMPARE(failure_kind_of(std::error_code(code, system_category ? std::system_category() : std::generic_category())),
             kind);
}

void tst_OutcomeText::kinds_from_zip_codes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<FailureKind>("kind");

    // The three encryption errors share one kind: whether the password is missing, wrong or of no
    // use, the user gets the same advice.
    QTest::newRow("no password") << ZIP_ER_NOPASSWD << FailureKind::Encrypted;
    QTest::newRow("wrong password") << ZIP_ER_WRONGPASSWD << FailureKind::Encrypted;
    QTest::newRow("unknown encryption") << ZIP_ER_ENCRNOTSUPP << FailureKind::Encrypted;
    QTest::newRow("damaged deflate data") << ZIP_ER_ZLIB << FailureKind::Damaged;
    QTest::newRow("CRC mismatch") << ZIP_ER_CRC << FailureKind::Damaged;
    QTest::newRow("not an archive at all") << ZIP_ER_NOZIP << FailureKind::Damaged;
    QTest::newRow("a seek past the end of a cut archive") << ZIP_ER_SEEK << FailureKind::Damaged;
    QTest::newRow("unsupported method") << ZIP_ER_COMPNOTSUPP << FailureKind::UnsupportedMethod;
    QTest::newRow("an archive that is gone") << ZIP_ER_NOENT << FailureKind::NotFound;
    QTest::newRow("a read error is no sign of damage") << ZIP_ER_READ << FailureKind::Unexpected;
}

void tst_OutcomeText::kinds_from_zip_codes()
{
    QFETCH(int, code);
    QFETCH(FailureKind, kind);

    // The second value stays 0 in every row, so the libzip code alone must decide the kind.
    QCOMPARE(zip_failure_kind(ZipErrorCode{code, 0}), kind);
}

// The kind decides the advice: what the system said, in whatever language,
// only goes into the details.
void tst_OutcomeText::advice_ignores_the_system_wording_data()
{
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("technical");

    const QString file = QDir::toNativeSeparators(QStringLiteral("/lab/library/implant/a.stl"));
    // The + operators bind tighter than <<, so the whole sentence is joined first and enters the
    // row as one QString.
    QTest::newRow("access denied, in German") << FailureKind::AccessDenied << "Cannot write " + file + ": Zugriff verweigert";
    QTest::newRow("in use, in French")
        << FailureKind::InUse << "Cannot write " + file + ": Le processus ne peut pas acc\u00e9der au fichier";
    QTest::newRow("disk full, in no known words") << FailureKind::DiskFull << "Cannot write " + file + ": ???";
    QTest::newRow("damaged, libzip's words changed") << FailureKind::Damaged << "Lib/a.stl: checksum mismatch";
    QTest::newRow("encrypted, no words at all") << FailureKind::Encrypted << "";
}

void tst_OutcomeText::advice_ignores_the_system_wording()
{
    QFETCH(FailureKind, kind);
    QFETCH(QString, technical);

    // Both error codes are left empty and the subject is a plain word, so nothing but the kind can
    // lead to the right advice.
    const Failure failure{kind, QStringLiteral("subject"), {}, {}, technical};
    const FailureText box = failure_text(failure);
    QCOMPARE(box.text, "Installation failed:\nsubject\n" + failure_advice(kind));
    // Without this check the comparison above could pass for a kind that had lost its advice,
    // because both sides would then end after the subject's line break.
    QVERIFY(!failure_advice(kind).isEmpty());
    QCOMPARE(box.details, technical);
}

void tst_OutcomeText::rights_not_given_is_said_whole()
{
    // Neither the code nor the description may show up in the text: this kind replaces the usual
    // heading, subject and advice with a single sentence.
    const Failure declined{FailureKind::RightsNotGiven, {}, std::error_code(1223, std::system_category()), {},
                           QStringLiteral("The operation was canceled by the user.")};
    QCOMPARE(failure_text(declined).text, QStringLiteral("Administrator rights were not given: nothing was installed."));
}

void tst_OutcomeText::real_failures_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("folder_in_the_way");
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("subject");

    // The phrase has 30 characters, so the member holds 6000 bytes. They repeat and deflate to far
    // less, which gives the deflated and the stored member clearly different data.
    const QByteArray content = QByteArray("facet normal 0 0 1 outer loop ").repeated(200);
    const ZipMember member = ZipMember::file("Lib/implant/a.stl", content);
    // Stored data has no structure to break, so a flipped byte is noticed only by the checksum. In
    // the deflated member the same flip lands in the compressed stream, which gives the two damage
    // rows different ways to fail.
    ZipMember stored = member;
    stored.method = ZIP_CM_STORE;
    ZipMember encrypted = member;
    encrypted.password = "secret";
    const QString name = QStringLiteral("Lib/implant/a.stl");

    QTest::newRow("encrypted member") << QList<ZipMember>{encrypted} << Damage::None << false
                                      << FailureKind::Encrypted << name;
    QTest::newRow("bad CRC") << QList<ZipMember>{stored} << Damage::FlipData << false << FailureKind::Damaged
                             << name;
    QTest::newRow("damaged deflate stream")
        << QList<ZipMember>{member} << Damage::FlipData << false << FailureKind::Damaged << name;
    // The archive is written with a stored member and only then relabelled as LZMA, so the data
    // behind the label is not LZMA at all. The expected kind has to come from the method.
    QTest::newRow("LZMA member") << QList<ZipMember>{stored} << Damage::LzmaMethod << false
                                 << FailureKind::UnsupportedMethod
                                 << name;
    // The member is said to hold 1000000 bytes but yields 6000, so reading stops short of the
    // promised size.
    QTest::newRow("data ends early") << QList<ZipMember>{member} << Damage::SizeTooLarge << false
                                     << FailureKind::Damaged << name;
    // A zip keeps its central directory at the end, so half a file has no list of members left. No
    // member can be named, and the subject is the archive itself.
    QTest::newRow("archive cut short") << QList<ZipMember>{member} << Damage::CutShort << false
                                       << FailureKind::Damaged << "in.zip";
#ifdef Q_OS_WIN
    // The same obstacle is reported differently by each system, so the expected kind depends on
    // the platform while the subject stays the same.
    QTest::newRow("a folder where the file goes: Windows denies access")
        << QList<ZipMember>{member} << Damage::None << true << FailureKind::AccessDenied << "a.stl";
#else
    QTest::newRow("a folder where the file goes: no advice for that")
        << QList<ZipMember>{member} << Damage::None << true << FailureKind::Unexpected << "a.stl";
#endif
}

// Runs one row from start to end: write a whole archive, spoil it or block the target, install,
// then look at the failure that was thrown. The order matters, as the damage helpers work on the
// finished archive.
void tst_OutcomeText::real_failures()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(Damage, damage);
    QFETCH(bool, folder_in_the_way);
    QFETCH(FailureKind, kind);
    QFETCH(QString, subject);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString archive = work.filePath("in.zip");
    const QString library = work.filePath("library");
    QVERIFY(QDir().mkpath(library));
    write_zip(archive, members);
    switch (damage) {
    case Damage::None:
        break;
    case Damage::FlipData:
        // The offset of the member's data is looked up in the archive, as headers and name come
        // before it. Five bytes further in is still inside the data, so the headers stay intact.
        flip_byte(archive, member_data_offset(archive, 0) + 5);
        break;
    case Damage::LzmaMethod:
        set_member_method(archive, 0, ZIP_CM_LZMA);
        break;
    case Damage::CutShort: {
        QFile file(archive);
        QVERIFY(file.resize(file.size() / 2));
        break;
    }
    case Damage::SizeTooLarge:
        set_member_size(archive, 0, 1000000);
        break;
    }
    // The leading Lib/ of the member is dropped on install, so the file would go to implant/a.stl.
    // mkpath makes a folder of that name, and the folder inside keeps it from being empty.
    if (folder_in_the_way)
        QVERIFY(QDir().mkpath(library + "/implant/a.stl/inside"));

    // If the install goes through without throwing, this stays as it was constructed, and the
    // check for a non-empty technical description ends the test.
    Failure failure;
    try {
        install_from_zip(archive, library);
    } catch (const QvnError &thrown) {
        failure = thrown.failure();
    }
    QVERIFY(!failure.technical.isEmpty());
    // A plain comparison with the description as its message, so a wrong kind is reported along
    // with what the system or libzip said.
    QVERIFY2(failure.kind == kind, qPrintable(failure.technical));
    // the subject ends with the member's or file's name
    QVERIFY2(failure.subject.endsWith(subject), qPrintable(failure.technical));
}

// Windows refuses to replace a file another program opened without
// sharing it, as the CAD program does with a library file it shows.
void tst_OutcomeText::a_file_held_open_is_refused_with_advice()
{
#ifdef Q_OS_WIN
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString archive = work.filePath("in.zip");
    const QString library = work.filePath("library");
    // The content has to differ from the "old" written below: a file already as in the archive
    // counts as unchanged and need not be replaced, so the open handle might go unnoticed.
    write_zip(archive, {ZipMember::file("Lib/implant/a.stl", "new")});
    QVERIFY(QDir().mkpath(library + "/implant"));
    const QString held = library + "/implant/a.stl";
    QFile old(held);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closed before CreateFileW, which asks for no sharing and would itself be refused while this
    // handle was still open for writing.
    old.close();
    // A share mode of 0 keeps others from opening the file for reading, writing or deleting until
    // the handle is closed. The temporary string behind utf16() lives until the end of this
    // statement, which is long enough for the call.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(held).utf16()),
                                      GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(handle != INVALID_HANDLE_VALUE);

    Failure failure;
    try {
        install_from_zip(archive, library);
    } catch (const QvnError &thrown) {
        failure = thrown.failure();
    }
    // Asked while the handle is still open, since afterwards there would be no holder to find. The
    // holder here is the test program itself.
    const QStringList holders = holding_programs(held);
    // Closed before the checks: a failed check returns at once, which would leave the handle open
    // and keep the temporary folder from being removed.
    CloseHandle(handle);

    // replacing a held file is refused as access denied, opening it as a sharing violation
    QVERIFY2(failure.kind == FailureKind::AccessDenied || failure.kind == FailureKind::InUse,
             qPrintable(failure.technical));
    // A failed write names the full path in the library with native separators, where a fault in
    // the archive's data names the member.
    QCOMPARE(failure.subject, QDir::toNativeSeparators(held));
    if (holders.isEmpty())
        QSKIP("the Restart Manager names no program here (Wine 8 implements it as a stub)");
    // Even when the kind is AccessDenied, known holders must turn the advice into that for a file
    // in use, naming them.
    QVERIFY(failure_text(failure, holders).text.endsWith(failure_advice(FailureKind::InUse, holders)));
#else
    QSKIP("Linux lets a file another program holds open be replaced");
#endif
}

void tst_OutcomeText::a_file_nobody_holds_has_no_holders()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QFile free(work.filePath("a.stl"));
    QVERIFY(free.open(QIODevice::WriteOnly));
    // Closed first, or this process would itself be a holder. fileName() still gives the path
    // afterwards.
    free.close();
    QCOMPARE(holding_programs(free.fileName()), QStringList());
}

// Pins the exact sentence for each kind. Only the in-use rows look at program names; the others
// pass an empty list.
void tst_OutcomeText::advice_data()
{
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("encrypted") << FailureKind::Encrypted << QStringList() << ENCRYPTED;
    QTest::newRow("damaged") << FailureKind::Damaged << QStringList() << DAMAGED;
#ifdef Q_OS_WIN
    // The sentence differs by platform because the remedy does: starting as administrator on
    // Windows, as a user with write access elsewhere.
    QTest::newRow("access denied") << FailureKind::AccessDenied << QStringList()
                                   << "Windows did not allow writing to that folder: close the CAD program if it is "
                                      "open, or start the installer as administrator (libraries under "
                                      "C:\\Program Files usually need it).";
#else
    QTest::newRow("access denied") << FailureKind::AccessDenied << QStringList()
                                   << "The system did not allow writing to that folder: close the CAD program if it "
                                      "is open, or start the installer as a user who may write there.";
#endif
    QTest::newRow("in use, holder unknown")
        << FailureKind::InUse << QStringList()
        << "The file is in use by another program: close that program and install again.";
    // Several names are joined with a comma and a space, and they replace the words "another
    // program" of the row above.
    QTest::newRow("in use, holders named")
        << FailureKind::InUse << QStringList{"DentalCAD", "Explorer"}
        << "The file is in use by DentalCAD, Explorer: close it and install again.";
    QTest::newRow("disk full") << FailureKind::DiskFull << QStringList()
                               << "There is not enough free space on the drive of the library: free some space and "
                                  "install again.";
    QTest::newRow("unsupported method: as damaged") << FailureKind::UnsupportedMethod << QStringList() << DAMAGED;
    QTest::newRow("a journal not to obey: whose install undoes it")
        << FailureKind::ForeignJournal << QStringList() << FOREIGN_JOURNAL;
    QTest::newRow("a journal of an earlier version: check, then delete it")
        << FailureKind::OldJournal << QStringList()
        << "An install by an earlier version of this program was interrupted in this library. Check that the "
           "library's files are as they should be, then delete this file and install again; or delete it and "
           "install every library again.";
    // An empty string is the sign for no advice. The failure box then has nothing to add and shows
    // the description instead.
    QTest::newRow("unexpected: no advice") << FailureKind::Unexpected << QStringList() << "";
    QTest::newRow("nothing to install: no advice") << FailureKind::NothingToInstall << QStringList() << "";
}

void tst_OutcomeText::advice()
{
    QFETCH(FailureKind, kind);
    QFETCH(QStringList, programs);
    QFETCH(QString, sentence);

    QCOMPARE(failure_advice(kind, programs), sentence);
}

// Covers the three shapes of the box: subject and advice with the description in the details;
// description and advice with no details; or the description alone. The description appears in one
// place, never in both.
void tst_OutcomeText::failure_box_text_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");

    QTest::newRow("a kind with advice: the name, the advice, the description in the details")
        << Failure{FailureKind::Damaged, "Lib/implant/a.stl", {}, {ZIP_ER_CRC, 0}, "Lib/implant/a.stl: CRC error"}
        << QStringList() << "Installation failed:\nLib/implant/a.stl\n" + DAMAGED << "Lib/implant/a.stl: CRC error";
    const QString file = QDir::toNativeSeparators(QStringLiteral("/lab/library/implant/a.stl"));
    const std::error_code denied(ACCESS_DENIED, std::system_category());
    // The kind says access denied, but a holder is known, so the text gives the in-use advice. The
    // system's own words are kept in the details.
    QTest::newRow("access denied to a file a program holds: in use by it")
        << Failure{FailureKind::AccessDenied, file, denied, {}, "Cannot write " + file + ": " + qt_text(ACCESS_DENIED)}
        << QStringList{"DentalCAD"}
        << "Installation failed:\n" + file + "\nThe file is in use by DentalCAD: close it and install again."
        << "Cannot write " + file + ": " + qt_text(ACCESS_DENIED);
    const QString journal = QDir::toNativeSeparators(QStringLiteral("/lab/library/.qvn-journal"));
    const QString whose = "The install journal " + journal + " belongs to the user anna: it is not obeyed, and "
                                                             "nothing was installed.";
    // The subject is a path, which would not say whose journal it is. The description takes its
    // place in the text and the details stay empty, so nothing is said twice.
    QTest::newRow("a journal not to obey: which file, whose, and what to do, in the text")
        << Failure{FailureKind::ForeignJournal, journal, {}, {}, whose} << QStringList()
        << "Installation failed:\n" + whose + u'\n' + FOREIGN_JOURNAL << "";
    // A holder is passed in on purpose: it must not bring the in-use advice to a failure that has
    // nothing to do with a held file.
    QTest::newRow("a kind without advice: the description as it is")
        << Failure{FailureKind::NotFound, {}, {}, {}, "No library folder given"} << QStringList{"DentalCAD"}
        << "Installation failed:\nNo library folder given" << "";
}

void tst_OutcomeText::failure_box_text()
{
    QFETCH(Failure, failure);
    QFETCH(QStringList, holders);
    QFETCH(QString, text);
    QFETCH(QString, details);

    const FailureText box = failure_text(failure, holders);
    QCOMPARE(box.text, text);
    QCOMPARE(box.details, details);
}

// The report's values are, in order: new files, replaced files, members left out, unchanged files,
// and whether an interrupted install was undone. Rows that stop early rely on 0 and false for the
// rest. Files written is the sum of the first two, so 9 new and 3 replaced give 12.
void tst_OutcomeText::success_box_text_data()
{
    QTest::addColumn<InstallReport>("report");
    QTest::addColumn<QStringList>("after_library");

    QTest::newRow("new files only") << InstallReport{12, 0, {}}
                                    << QStringList{"Files written: 12 (new 12, replaced 0), unchanged 0"};
    QTest::newRow("some replaced") << InstallReport{9, 3, {}}
                                   << QStringList{"Files written: 12 (new 9, replaced 3), unchanged 0"};
    QTest::newRow("one replaced") << InstallReport{0, 1, {}}
                                  << QStringList{"Files written: 1 (new 0, replaced 1), unchanged 0"};
    QTest::newRow("files already as in the archive: unchanged, not written")
        << InstallReport{2, 1, {}, 5} << QStringList{"Files written: 3 (new 2, replaced 1), unchanged 5"};
    // Needs nothing written and something unchanged: with 0 new, 0 replaced and 7 unchanged, one
    // sentence takes the place of the counts.
    QTest::newRow("every file already as in the archive: said as up to date, not as counts of nothing")
        << InstallReport{0, 0, {}, 7} << QStringList{"All 7 files were already up to date."};
    QTest::newRow("members left out: named after the counts, each with its reason")
        << InstallReport{2, 0, {{"../x.stl", LeftOutReason::LeadsOutside}}}
        << QStringList{"Files written: 2 (new 2, replaced 0), unchanged 0",
                       "1 file not installed (names not allowed on Windows or leading outside the library):",
                       "../x.stl (leads outside the library)"};
    // Also fixes the order of the lines: counts, then the undone install, then the members left
    // out.
    QTest::newRow("an interrupted install undone first: said after the counts")
        << InstallReport{1, 0, {{"../x.stl", LeftOutReason::LeadsOutside}}, 0, true}
        << QStringList{"Files written: 1 (new 1, replaced 0), unchanged 0", "An interrupted install was undone first.",
                       "1 file not installed (names not allowed on Windows or leading outside the library):",
                       "../x.stl (leads outside the library)"};
}

void tst_OutcomeText::success_box_text()
{
    QFETCH(InstallReport, report);
    QFETCH(QStringList, after_library);

    const QStringList lines =
        success_text("/downloads/Implants.zip", "/lab/DentalCADApp/library", report).split(u'\n');
    // value() gives an empty string for a missing line, so a text that is too short fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(lines.value(0), QStringLiteral("Installation complete."));
    QCOMPARE(lines.value(1), "Archive: " + QDir::toNativeSeparators("/downloads/Implants.zip"));
    QCOMPARE(lines.value(2), "Library: " + QDir::toNativeSeparators("/lab/DentalCADApp/library"));
    // Compares the whole remainder, so an extra line fails the test, and so does a line break at
    // the end, which would add an empty entry.
    QCOMPARE(lines.mid(3), after_library);
}

void tst_OutcomeText::outcome_text_data()
{
    QTest::addColumn<QList<LeftOutMember>>("left_out");
    QTest::addColumn<QStringList>("lines");

    const QString why = QStringLiteral("not installed (names not allowed on Windows or leading outside the library):");
    const QString outside = QStringLiteral(" (leads outside the library)");
    QList<LeftOutMember> twelve;
    QStringList twelve_lines;
    // Builds the members and their expected lines side by side, so first(10) of both lists names
    // the same ten.
    for (int i = 1; i <= 12; ++i) {
        twelve.append({QStringLiteral("../%1.stl").arg(i), LeftOutReason::LeadsOutside});
        twelve_lines.append(QStringLiteral("../%1.stl").arg(i) + outside);
    }

    QTest::newRow("nothing skipped") << QList<LeftOutMember>{} << QStringList{};
    QTest::newRow("one skipped")
        << QList<LeftOutMember>{{"../x.stl", LeftOutReason::LeadsOutside}}
        << QStringList{"1 file " + why, "../x.stl" + outside};
    QTest::newRow("ten skipped: all named")
        << twelve.first(10) << QStringList{"10 files " + why} + twelve_lines.first(10);
    // Ten names are the limit: with twelve members the last two are only counted, as 12 - 10 = 2.
    QTest::newRow("twelve skipped: ten named, the rest counted")
        << twelve
        << QStringList{"12 files " + why} + twelve_lines.first(10)
               + QStringList{QStringLiteral("\u2026 and 2 more")};
    // Adds numbers 13 to 1012 to a copy of the twelve, 1012 members in all. Ten are named, which
    // leaves 1002, so both the heading and the last line need a digit separator.
    QList<LeftOutMember> thousands = twelve;
    for (int i = 13; i <= 1012; ++i)
        thousands.append({QStringLiteral("../%1.stl").arg(i), LeftOutReason::LeadsOutside});
    QTest::newRow("counts of thousands in digit groups")
        << thousands
        << QStringList{"1,012 files " + why} + twelve_lines.first(10)
               + QStringList{QStringLiteral("\u2026 and 1,002 more")};
    // The name has 8 + 200 + 6 = 214 characters. What is kept is 8 + 51 = 59 before the ellipsis
    // and 53 + 6 = 59 after it, 119 in all, so the start of the path and the file name both stay
    // readable.
    QTest::newRow("a very long name is shortened in its middle")
        << QList<LeftOutMember>{{"implant/" + QString(200, u'a') + "/x.stl", LeftOutReason::WindowsName}}
        << QStringList{"1 file " + why,
                       "implant/" + QString(51, u'a') + QStringLiteral("\u2026") + QString(53, u'a')
                           + "/x.stl (name Windows cannot hold)"};
}

void tst_OutcomeText::outcome_text()
{
    QFETCH(QList<LeftOutMember>, left_out);
    QFETCH(QStringList, lines);
    // Splitting an empty text would give one empty entry, not an empty list. Skipping empty parts
    // lets the row with nothing left out compare equal, and it also ignores line breaks at either
    // end.
    QCOMPARE(left_out_text(left_out).split(u'\n', Qt::SkipEmptyParts), lines);
}

// Sets up a QCoreApplication without a GUI, so the tests run without a display. The .moc file is
// included below because a class with Q_OBJECT defined in a .cpp file needs its generated code in
// the same translation unit.
QTEST_GUILESS_MAIN(tst_OutcomeText)
#include "tst_outcome_text.moc"
