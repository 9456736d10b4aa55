/*
 * Tests the copy-only mode from its command line to the files it writes. The first tests cover the
 * arguments: which lists make a CopyOnlyRequest, how paths are quoted so they split back
 * unchanged, and which channel names are accepted. The others run copy_for_window on temporary
 * folders and check where it agrees to write. They cover folders of no installation, links that
 * lead elsewhere and paths not on a local drive, and a refusal must leave no file behind.
 */
#include "copy_only_mode.h"
#include "file_links.h"
#include "install_from_zip.h"
#include "zip_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <optional>
#include <variant>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

using namespace qvn;

// Both types travel in QTest data columns; the optional one lets a row say that no failure is
// expected.
Q_DECLARE_METATYPE(qvn::FailureKind)
Q_DECLARE_METATYPE(std::optional<qvn::FailureKind>)

namespace {

// Lists files as sorted relative paths, hidden and system ones included, so a leftover temporary
// file shows up too. Folders are not listed, so an empty folder left behind needs a check of its
// own.
QStringList files_below(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

} // namespace

// The copy the window starts with administrator rights: what it takes from
// its command line, and what it does with it.
class tst_CopyOnly : public QObject {
    Q_OBJECT

private slots:
    void reads_only_its_own_arguments_data();
    void reads_only_its_own_arguments();
    void quotes_paths_to_come_back_whole_data();
    void quotes_paths_to_come_back_whole();
    void opens_only_a_channel_of_its_own_form_data();
    void opens_only_a_channel_of_its_own_form();
    void channel_names_differ();
    void copies_only_into_a_library_folder_data();
    void copies_only_into_a_library_folder();
    void judges_the_library_by_its_real_folder_data();
    void judges_the_library_by_its_real_folder();
    void refuses_a_library_not_on_a_local_drive_data();
    void refuses_a_library_not_on_a_local_drive();
};

void tst_CopyOnly::reads_only_its_own_arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("copy_only");

    // The list starts with the program's name, as argv does, so a request takes exactly five
    // entries.
    QTest::newRow("the switch and three values") << QStringList{"qvn", "--qvn-copy-only", "a.zip", "lib", "ch"} << true;
    QTest::newRow("no arguments: the window") << QStringList{"qvn"} << false;
    // The switch is recognised here although no request comes of it; the test checks the two
    // answers separately.
    QTest::newRow("a value missing") << QStringList{"qvn", "--qvn-copy-only", "a.zip", "lib"} << false;
    QTest::newRow("a value too many") << QStringList{"qvn", "--qvn-copy-only", "a.zip", "lib", "ch", "x"} << false;
    QTest::newRow("the switch not first") << QStringList{"qvn", "a.zip", "--qvn-copy-only", "lib", "ch"} << false;
    QTest::newRow("the switch in other letters") << QStringList{"qvn", "--QVN-COPY-ONLY", "a.zip", "lib", "ch"} << false;
}

void tst_CopyOnly::reads_only_its_own_arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, copy_only);

    const std::optional<CopyOnlyRequest> request = copy_only_request(arguments);
    QCOMPARE(request.has_value(), copy_only);
    // value(1) gives an empty string when the program was started without arguments, where at(1)
    // would be out of range. The switch test looks at this one argument and not at how many
    // follow.
    QCOMPARE(is_copy_only_switch(arguments.value(1).toUtf8().constData()), arguments.value(1) == "--qvn-copy-only");
    // The inner parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    if (request)
        QCOMPARE(*request, (CopyOnlyRequest{"a.zip", "lib", "ch"}));
}

void tst_CopyOnly::quotes_paths_to_come_back_whole_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("spaces") << QStringLiteral("C:\\Program Files\\exoplan 3.0\\ImplantPlanning\\library")
                            << QStringLiteral("\"C:\\Program Files\\exoplan 3.0\\ImplantPlanning\\library\"");
    QTest::newRow("a trailing backslash") << QStringLiteral("C:\\lib\\") << QStringLiteral("\"C:\\lib\\\\\"");
    QTest::newRow("a quote") << QStringLiteral("a\"b") << QStringLiteral("\"a\\\"b\"");
    // Backslashes in front of a quote are doubled and the quote gets one more: two backslashes and
    // a quote become five backslashes and a quote.
    QTest::newRow("backslashes before a quote") << QStringLiteral("a\\\\\"b") << QStringLiteral("\"a\\\\\\\\\\\"b\"");
    QTest::newRow("letters beyond Latin-1") << QStringLiteral("D:\\Bibliothèque\\ライブラリ")
                                            << QStringLiteral("\"D:\\Bibliothèque\\ライブラリ\"");
    // The path equals the switch itself, and must still arrive as the library because of its
    // position.
    QTest::newRow("a switch-like name") << QStringLiteral("--qvn-copy-only") << QStringLiteral("\"--qvn-copy-only\"");
}

void tst_CopyOnly::quotes_paths_to_come_back_whole()
{
    QFETCH(QString, library);
    QFETCH(QString, quoted);

    const CopyOnlyRequest request{QStringLiteral("C:\\in.zip"), library, new_channel_name()};
    const QString parameters = copy_only_parameters(request);
    // Splitting at spaces works for the first two parts because this ZIP path has none. The
    // library may contain spaces, so it is looked for as a whole below.
    QCOMPARE(parameters.section(u' ', 0, 1), QStringLiteral("--qvn-copy-only \"C:\\in.zip\""));
    // The spaces on both sides show that the quoted path is an argument of its own, with the
    // channel name after it.
    QVERIFY2(parameters.contains(u' ' + quoted + u' '), qPrintable(parameters));
#ifdef Q_OS_WIN
    // as the started program will split its command line
    const QString line = QStringLiteral("qvn.exe ") + parameters;
    int count = 0;
    // utf16() is null-terminated and wchar_t has 16 bits on Windows, so the cast holds. The
    // pointer belongs to line, which has to stay alive and unchanged during the call.
    wchar_t **split = CommandLineToArgvW(reinterpret_cast<const wchar_t *>(line.utf16()), &count);
    QVERIFY(split);
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments.append(QString::fromWCharArray(split[i]));
    // CommandLineToArgvW puts the array and its strings in one block, so a single LocalFree
    // releases both. The strings were copied into arguments before this.
    LocalFree(split);
    QCOMPARE(copy_only_request(arguments), std::optional(request));
#endif
}

void tst_CopyOnly::opens_only_a_channel_of_its_own_form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    // The rows below alter this one valid name, so that each differs from an accepted name in a
    // single respect.
    const QString fresh = new_channel_name();
    QTest::newRow("a fresh name") << fresh << true;
    QTest::newRow("a file") << QStringLiteral("C:\\Windows\\win.ini") << false;
    QTest::newRow("another program's pipe") << QStringLiteral("\\\\.\\pipe\\spoolss") << false;
    // Position 2 is the dot in \\.\pipe\, which stands for this machine. Replacing it gives
    // \\server\pipe\, the same pipe name on another host.
    QTest::newRow("a pipe on another machine") << QString(fresh).replace(2, 1, QStringLiteral("server")) << false;
    QTest::newRow("a shorter random part") << fresh.chopped(1) << false;
    QTest::newRow("a longer random part") << fresh + u'0' << false;
    QTest::newRow("upper-case hex") << fresh.toUpper() << false;
    // The valid name is just a prefix here, so a check that stops at the end of the expected form
    // would wrongly accept it.
    QTest::newRow("a path past the name") << fresh + QStringLiteral("\\..\\x") << false;
}

void tst_CopyOnly::opens_only_a_channel_of_its_own_form()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);

    QCOMPARE(is_channel_name(name), accepted);
}

void tst_CopyOnly::channel_names_differ()
{
    // Two calls in one process must differ, which rules out a name that is fixed or derived from
    // the process alone.
    QVERIFY(new_channel_name() != new_channel_name());
}

void tst_CopyOnly::copies_only_into_a_library_folder_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<std::optional<FailureKind>>("failure");

    QTest::newRow("a library folder") << QStringLiteral("lab/DentalCADApp/library") << false
                                      << std::optional<FailureKind>();
    QTest::newRow("a folder of no installation") << QStringLiteral("lab/DentalCADApp") << false
                                                 << std::optional(FailureKind::NotFound);
    // The same folder text as in the first row, but not made absolute. The kind is Unexpected
    // instead of NotFound, so the refusal is told apart from a missing folder.
    QTest::newRow("a library folder named relatively") << QStringLiteral("lab/DentalCADApp/library") << true
                                                       << std::optional(FailureKind::Unexpected);
    // The test creates just lab/DentalCADApp/library, so this folder does not exist, and the copy
    // must not create it.
    QTest::newRow("a library folder that is missing, never made")
        << QStringLiteral("lab/ImplantPlanning/library") << false << std::optional(FailureKind::NotFound);
    // Resolves to lab/DentalCADApp, which does exist; the refusal therefore rests on which folder
    // it is and not on its absence.
    QTest::newRow("a library folder with .. climbing out of it")
        << QStringLiteral("lab/DentalCADApp/library/..") << false << std::optional(FailureKind::NotFound);
}

void tst_CopyOnly::copies_only_into_a_library_folder()
{
    QFETCH(QString, library);
    QFETCH(bool, relative);
    QFETCH(std::optional<FailureKind>, failure);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("lab/DentalCADApp/library"))));
    const QString zip = root.filePath(QStringLiteral("in.zip"));
    // The archive's top folder Lib is not part of the result: the member is expected at
    // implant/a.stl below the library.
    write_zip(zip, {ZipMember::file("Lib/implant/a.stl", "a")});
    const QString folder = relative ? library : root.filePath(library);
    const std::atomic<bool> cancel = false;
    QList<CopyProgress> reported;

    // copy_for_window gets a function that opens the archive, not an open archive, so it can judge
    // the library first. The lambdas refer to locals of this test and are valid just for the
    // length of this call.
    const InstallOutcome outcome = copy_for_window(
        [&zip] { return open_archive_for_install(zip); }, QDir::toNativeSeparators(folder),
        [&reported](const CopyProgress &p) { reported.append(p); }, cancel);

    if (failure) {
        QVERIFY(std::holds_alternative<Failure>(outcome));
        QCOMPARE(std::get<Failure>(outcome).kind, *failure);
        // Only the archive itself may be left, so neither an installed file nor a temporary one
        // remains.
        QCOMPARE(files_below(root.path()), QStringList{"in.zip"});
        // files_below would miss an empty folder, hence the separate check that nothing was
        // created on the way to the missing library.
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("lab/ImplantPlanning"))));
    } else {
        QVERIFY(std::holds_alternative<InstallReport>(outcome));
        QCOMPARE(std::get<InstallReport>(outcome).written, 1);
        QVERIFY(!reported.isEmpty());
        QCOMPARE(files_below(root.path()), (QStringList{"in.zip", "lab/DentalCADApp/library/implant/a.stl"}));
    }
}

// Any user may make a junction where a library is looked for: the copy
// goes by where the opened folder really is, never by the path's text.
void tst_CopyOnly::judges_the_library_by_its_real_folder_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("installed");

    QTest::newRow("the library a link to a private folder")
        << "x/DentalCADApp/library" << "private" << "x/DentalCADApp/library" << false;
    // The text of the path ends as a library should, but it leads to private/library. That folder
    // is created by the test, so the refusal cannot come from a missing folder.
    QTest::newRow("a folder above the library a link leading elsewhere")
        << "x/DentalCADApp" << "private" << "x/DentalCADApp/library" << false;
    // The real folder is named library too, yet its parent is private; the last name alone must
    // not be enough.
    QTest::newRow("a link to a folder named library of no installation")
        << "x/DentalCADApp/library" << "private/library" << "x/DentalCADApp/library" << false;
    // The extra dot, double slash and trailing slash name the same folder as the first row, so
    // comparing path texts would miss the link.
    QTest::newRow("a link to a private folder, asked for in another spelling")
        << "x/DentalCADApp/library" << "private" << "x/./DentalCADApp//library/" << false;
    // A link as such is no reason to refuse: the real folder is a library inside an installation
    // folder, and the copy goes ahead.
    QTest::newRow("a link to the real library of another installation")
        << "x/DentalCADApp/library" << "real/ImplantPlanning/library" << "x/DentalCADApp/library" << true;
}

void tst_CopyOnly::judges_the_library_by_its_real_folder()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, library);
    QFETCH(bool, installed);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir().mkpath(root.filePath(target)));
    // Makes the parent of the link and not the link itself, whose name has to be free when it is
    // created. The target was made above so the link has somewhere to lead.
    QVERIFY(QDir().mkpath(QFileInfo(root.filePath(link)).path()));
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("private/library"))));
    // An empty answer means the link was made. Otherwise the text says why not, and the row is
    // skipped, since without a link it would test nothing.
    const QString why = make_folder_link_any_way(root.filePath(target), root.filePath(link));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const QString zip = root.filePath(QStringLiteral("in.zip"));
    write_zip(zip, {ZipMember::file("Lib/implant/version.dll", "a")});
    const std::atomic<bool> cancel = false;

    // The empty braces pass no progress function, so copy_for_window has to cope without one.
    const InstallOutcome outcome = copy_for_window([&zip] { return open_archive_for_install(zip); },
                                                   QDir::toNativeSeparators(root.filePath(library)), {}, cancel);

    // Built from the link's target, not from the requested path, so the check finds the file where
    // it really lies: real/ImplantPlanning/library/implant/version.dll.
    const QString written = root.filePath(target + QStringLiteral("/implant/version.dll"));
    if (installed) {
        // Reports the failure's own text, which says more than a missing file would.
        if (const auto *failure = std::get_if<Failure>(&outcome))
            QFAIL(qPrintable(failure->technical));
        QVERIFY(QFileInfo::exists(written));
        return;
    }
    QVERIFY(std::holds_alternative<Failure>(outcome));
    const Failure &refused = std::get<Failure>(outcome);
    // LinkOutside and not NotFound: the folder was reached, but by a link to a place that is no
    // library.
    QCOMPARE(refused.kind, FailureKind::LinkOutside);
    // the message names the folder the request really leads to
    QVERIFY2(refused.technical.contains(QDir::toNativeSeparators(QFileInfo(root.filePath(target)).canonicalFilePath()),
                                        Qt::CaseInsensitive),
             qPrintable(refused.technical));
    // Covers the whole temporary root, private included, so a file written through the link would
    // be found.
    QCOMPARE(files_below(root.path()), QStringList{"in.zip"});
}

// Opening a path on another machine already hands it the credentials of
// the process: such a path is refused before anything is opened.
void tst_CopyOnly::refuses_a_library_not_on_a_local_drive_data()
{
    QTest::addColumn<QString>("library");

    QTest::newRow("a share") << QStringLiteral("\\\\server\\share\\DentalCADApp\\library");
    QTest::newRow("a share in forward slashes") << QStringLiteral("//server/share/DentalCADApp/library");
    QTest::newRow("a share in the extended form") << QStringLiteral("\\\\?\\UNC\\server\\share\\DentalCADApp\\library");
    // Names a local drive, but through the device namespace, and is refused as well: the drive has
    // to be given in the plain form.
    QTest::newRow("a device path") << QStringLiteral("\\\\.\\C:\\lab\\DentalCADApp\\library");
    QTest::newRow("the object namespace") << QStringLiteral("\\\\?\\GLOBALROOT\\Device\\Mup\\server\\DentalCADApp\\library");
}

void tst_CopyOnly::refuses_a_library_not_on_a_local_drive()
{
    QFETCH(QString, library);

    bool opened = false;
    const std::atomic<bool> cancel = false;
    // The archive opener records that it was called and then throws. It has no return statement,
    // so its return type is spelled out. The library goes in without toNativeSeparators, or the
    // row with forward slashes would turn into the first one.
    const InstallOutcome outcome = copy_for_window(
        [&opened]() -> std::unique_ptr<ZipArchive> {
            opened = true;
            throw QvnError(FailureKind::Unexpected, {}, QStringLiteral("not to be opened"));
        },
        library, {}, cancel);

    QVERIFY(std::holds_alternative<Failure>(outcome));
    // Other refusals end in a Failure too, such as the one the opener throws; the wording shows
    // that the drive check was the one that answered.
    QVERIFY2(std::get<Failure>(outcome).technical.contains(QStringLiteral("local drive")),
             qPrintable(std::get<Failure>(outcome).technical));
    // The path must be turned down before the archive is opened, not merely before the first file
    // is written.
    QVERIFY(!opened);
}

QTEST_GUILESS_MAIN(tst_CopyOnly)
#include "tst_copy_only.moc"
