/*
 * Checks that an install refuses to write through a folder link that leads out of the library or
 * that turned up after the install was planned. Each test builds a library, a folder outside it
 * and a zip in a fresh temporary folder, and most play the other program through m_hooks, which
 * have to be set before install() copies them into its options. The tests then compare the failure
 * reported with what is on disk, inside and outside. One test leaves the archive out and walks a
 * HeldLibrary directly into a link.
 */
#include "file_links.h"
#include "held_library.h"
#include "install_from_zip.h"
#include "qvn_error.h"
#include "temp_names.h"
#include "zip_archive.h"
#include "zip_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace qvn;

namespace {

// Makes missing parent folders first and counts a short write as an error. QFAIL leaves only this
// helper: the calling test is marked as failed but runs on.
void write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QFAIL(qPrintable(QStringLiteral("cannot write %1").arg(path)));
}

// Every file below a folder, links not followed, relative paths.
QStringList files_below(const QString &root)
{
    QStringList found;
    // Hidden and system entries are listed too, so that a leftover temporary file cannot escape
    // the comparisons.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order, and the tests compare with lists written in name order.
    found.sort();
    return found;
}

// A file that cannot be opened reads as "missing", so it is not mistaken for an empty one.
QByteArray content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Each member's content is made from its name, so implant/a.stl holds "new implant/a.stl". A later
// look at the disk thus tells which member was written and sets it apart from the "old" files.
QList<ZipMember> files(const QByteArrayList &names)
{
    QList<ZipMember> members;
    for (const QByteArray &name : names)
        members.append(ZipMember::file(name, "new " + name));
    return members;
}

} // namespace

// Another program replaces a folder of the library by a link to outside
// while the copy runs; nothing may be written through it.
class tst_SwapProof : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> m_root;
    QString m_library;
    QString m_outside;
    QString m_zip;
    // the hooks of the next install
    InstallHooks m_hooks;

    // The install's failure, empty on success. One copy thread, so that a
    // swap falls between members in stored order.
    std::optional<Failure> install()
    {
        // Opening the archive lies inside the try as well, so a zip that cannot be read comes back
        // as a Failure too. Only QvnError is turned into a result; another exception would end the
        // test.
        try {
            const ZipArchive archive(m_zip);
            InstallOptions options;
            options.hooks = m_hooks;
            install_from_archive(archive, m_library, 1, options);
        } catch (const QvnError &failure) {
            return failure.failure();
        }
        return std::nullopt;
    }

    // Tries out whether this system lets the test make folder links at all and gives back the
    // reason if not, empty if it works. The tests skip on a reason.
    QString why_no_links()
    {
        const QString probe = m_root->filePath(QStringLiteral("probe"));
        const QString why_not = make_folder_link(m_outside, probe);
        // A folder link is removed like a file on some systems and like a folder on others, so
        // both are tried; the call that does not fit has no effect. The link's target keeps its
        // content.
        QFile::remove(probe);
        QDir().rmdir(probe);
        return why_not;
    }

private slots:
    void init();
    void cleanup();

    void folder_swapped_during_copy_data();
    void folder_swapped_during_copy();
    void link_made_before_copy_data();
    void link_made_before_copy();
    void temp_file_found_elsewhere_data();
    void temp_file_found_elsewhere();
    void link_met_while_walking_data();
    void link_met_while_walking();
    void folder_swapped_midway_through_its_commit();
    void folder_moved_away_once_committed();
};

void tst_SwapProof::init()
{
    // Qt Test calls init before each test and each row. emplace destroys the previous temporary
    // folder, and its content with it, so no row sees the links or files of an earlier one.
    m_root.emplace();
    QVERIFY(m_root->isValid());
    m_library = m_root->filePath(QStringLiteral("library"));
    m_outside = m_root->filePath(QStringLiteral("outside"));
    m_zip = m_root->filePath(QStringLiteral("in.zip"));
    QVERIFY(QDir().mkpath(m_library));
    QVERIFY(QDir().mkpath(m_outside));
    // Gives the tests something outside that must stay as it was: a listing that shows more than
    // kept.txt means that something was written there.
    write_file(m_outside + QStringLiteral("/kept.txt"), "outside");
}

void tst_SwapProof::cleanup()
{
    // The hooks capture local variables of the test by reference, so they must not outlive it;
    // tests that set none rely on finding them empty.
    m_hooks = {};
}

void tst_SwapProof::folder_swapped_during_copy_data()
{
    // folders are made in the library beforehand and swapped is the one that gets replaced.
    // moved_outside tells whether the original ends up outside or beside its old place, link_to
    // where the link left behind leads, and refused which member the failure has to name.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QByteArrayList>("members");
    QTest::addColumn<QString>("swapped");
    QTest::addColumn<bool>("moved_outside");
    QTest::addColumn<QString>("link_to");
    QTest::addColumn<QByteArray>("refused");

    // The rows are built before init has made the folders, so they carry a marker that the test
    // replaces by the real path.
    const QString outside = QStringLiteral("<outside>");
    QTest::newRow("folder being written moved outside, a link to it left")
        << QStringList{"implant"} << QByteArrayList{"implant/a.stl", "implant/b.stl"} << "implant" << true
        << outside << QByteArray("implant/a.stl");
    QTest::newRow("folder being written put aside, a link to outside left")
        << QStringList{"implant"} << QByteArrayList{"implant/a.stl", "implant/b.stl"} << "implant" << false
        << outside << QByteArray("implant/a.stl");
    // The link comes one level above the folder being written, so looking at the last folder alone
    // would not reveal it.
    QTest::newRow("grandparent of the folder being written moved outside")
        << QStringList{"implant/nobel"} << QByteArrayList{"implant/nobel/a.stl", "teeth/b.stl"} << "implant"
        << true << outside << QByteArray("implant/nobel/a.stl");
    QTest::newRow("third level moved outside")
        << QStringList{"implant/nobel/active"}
        << QByteArrayList{"implant/nobel/active/a.stl", "implant/nobel/active/b.stl"} << "implant/nobel" << true
        << outside << QByteArray("implant/nobel/active/a.stl");
    // The swap happens while the first member is handled, but its folder is untouched; the failure
    // has to name the member whose folder changed.
    QTest::newRow("folder of a later member swapped for a link to outside")
        << QStringList{"implant", "teeth"} << QByteArrayList{"implant/a.stl", "teeth/b.stl"} << "teeth" << false
        << outside << QByteArray("teeth/b.stl");
    QTest::newRow("folder of a later member, two levels down, swapped for a link to outside")
        << QStringList{"implant", "teeth/upper"} << QByteArrayList{"implant/a.stl", "teeth/upper/b.stl"}
        << "teeth/upper" << false << outside << QByteArray("teeth/upper/b.stl");
    // the plan knew no link there: one that came after it is never followed
    QTest::newRow("folder of a later member swapped for a link inside: refused all the same")
        << QStringList{"implant", "teeth", "common"} << QByteArrayList{"implant/a.stl", "teeth/b.stl"} << "teeth"
        << false << QStringLiteral("common") << QByteArray("teeth/b.stl");
}

void tst_SwapProof::folder_swapped_during_copy()
{
    QFETCH(QStringList, folders);
    QFETCH(QByteArrayList, members);
    QFETCH(QString, swapped);
    QFETCH(bool, moved_outside);
    QFETCH(QString, link_to);
    QFETCH(QByteArray, refused);

    const QString why_not = why_no_links();
    if (!why_not.isEmpty())
        QSKIP(qPrintable(why_not));
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(m_library + u'/' + folder));
    write_zip(m_zip, files(members));

    const QString folder = m_library + u'/' + swapped;
    // The original goes to outside/stolen or, for implant, to implant.old beside it.
    const QString aside = moved_outside ? m_outside + QStringLiteral("/stolen") : folder + QStringLiteral(".old");
    // Three cases: a folder moved outside is linked to at its new place, so the old path still
    // reaches the very same folder; one put aside gets a link to the outside folder; a target
    // other than the marker is taken as a folder of the library.
    const QString target = link_to == QStringLiteral("<outside>") ? (moved_outside ? aside : m_outside)
                                                                  : m_library + u'/' + link_to;
    bool swapped_once = false;
    bool system_refused = false;
    m_hooks.before_rename = [&](const QString &) {
        // The hook can be called for several members. A second swap would move the link just made,
        // so only the first call acts.
        if (swapped_once)
            return;
        swapped_once = true;
        // Windows lets nobody rename a folder the copy holds
        system_refused = !QDir().rename(folder, aside) || !make_folder_link(target, folder).isEmpty();
    };
    const std::optional<Failure> failure = install();
    // Without this the checks below could pass in a run where no swap was tried.
    QVERIFY(swapped_once);

    // nothing of the archive reached the folder outside, whatever happened
    for (const QString &path : files_below(m_outside))
        QVERIFY2(!path.endsWith(QStringLiteral(".stl")) && !is_temp_name(QFileInfo(path).fileName()),
                 qPrintable(path));
    // The listing above includes a folder moved to outside/stolen, so neither a new file nor a
    // temporary one may be left there; this adds that the existing file kept its content.
    QCOMPARE(content(m_outside + QStringLiteral("/kept.txt")), QByteArray("outside"));
    // Where the system did not allow the swap, the install has to go through undisturbed, and the
    // row ends here as passed.
    if (system_refused) {
        QVERIFY2(!failure, qPrintable(failure ? failure->technical : QString()));
        return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind, FailureKind::LinkOutside);
    QCOMPARE(failure->subject, QString::fromUtf8(refused));
    // The message has to name the folder that was swapped, written with the system's separators;
    // for the grandparent row that is implant, not implant/nobel.
    QVERIFY2(failure->technical.contains(QDir::toNativeSeparators(folder)), qPrintable(failure->technical));
}

void tst_SwapProof::link_made_before_copy_data()
{
    // link is relative to the library and target carries markers for the real folders. written is
    // the place, relative to the library, where the first member is expected when the install
    // succeeds.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArrayList>("members");
    // empty: installed; otherwise the member that fails
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<QString>("written");

    QTest::newRow("link to outside, first level")
        << "implant" << "<outside>" << QByteArrayList{"implant/a.stl"} << QByteArray("implant/a.stl") << QString();
    QTest::newRow("link to outside, second level")
        << "implant/nobel" << "<outside>" << QByteArrayList{"implant/nobel/a.stl"}
        << QByteArray("implant/nobel/a.stl") << QString();
    QTest::newRow("link to outside, third level")
        << "implant/nobel/active" << "<outside>" << QByteArrayList{"implant/nobel/active/a.stl"}
        << QByteArray("implant/nobel/active/a.stl") << QString();
    // Making the missing folders on the way to a member would here create one outside the library,
    // so the install has to fail before that.
    QTest::newRow("dangling link to a missing folder outside")
        << "implant" << "<outside>/missing" << QByteArrayList{"implant/a.stl"} << QByteArray("implant/a.stl")
        << QString();
    QTest::newRow("dangling link to a missing folder outside, members below it")
        << "implant/nobel" << "<outside>/missing/deeper" << QByteArrayList{"implant/nobel/active/a.stl"}
        << QByteArray("implant/nobel/active/a.stl") << QString();
    // A link that is there before the install and stays inside the library is followed:
    // implant/nobel/a.stl ends up as common/a.stl.
    QTest::newRow("link inside, second level, installs into its target")
        << "implant/nobel" << "<library>/common" << QByteArrayList{"implant/nobel/a.stl"} << QByteArray()
        << "common/a.stl";
    QTest::newRow("link inside, third level, installs into its target")
        << "implant/nobel/active" << "<library>/common/active" << QByteArrayList{"implant/nobel/active/a.stl"}
        << QByteArray() << "common/active/a.stl";
}

void tst_SwapProof::link_made_before_copy()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QByteArrayList, members);
    QFETCH(QByteArray, refused);
    QFETCH(QString, written);

    target.replace(QStringLiteral("<outside>"), m_outside).replace(QStringLiteral("<library>"), m_library);
    // A target with this word in it is left unmade on purpose, which is what makes the link
    // dangle.
    const bool dangling = target.contains(QStringLiteral("missing"));
    if (!dangling)
        QVERIFY(QDir().mkpath(target));
    // Only the parent of the link is made, because the link's own name has to be free.
    QVERIFY(QDir().mkpath(QFileInfo(m_library + u'/' + link).path()));
    const QString why_not = make_folder_link(target, m_library + u'/' + link);
    if (!why_not.isEmpty())
        QSKIP(qPrintable(why_not));
    write_zip(m_zip, files(members));

    const std::optional<Failure> failure = install();

    // Checked before the rows part ways, so it holds for installs that succeed as well as for
    // those that fail.
    QCOMPARE(files_below(m_outside), QStringList{QStringLiteral("kept.txt")});
    QVERIFY(!QFileInfo::exists(m_outside + QStringLiteral("/missing")));
    if (refused.isEmpty()) {
        QVERIFY2(!failure, qPrintable(failure ? failure->technical : QString()));
        // Read at the link's target and not through the link, which shows where the file really
        // lies.
        QCOMPARE(content(m_library + u'/' + written), "new " + members.first());
        return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind, FailureKind::LinkOutside);
    QVERIFY2(failure->technical.startsWith(QString::fromUtf8(refused)), qPrintable(failure->technical));
    QVERIFY2(failure->technical.contains(QStringLiteral("outside")), qPrintable(failure->technical));
}

void tst_SwapProof::temp_file_found_elsewhere_data()
{
    QTest::addColumn<QString>("place");
    // the system's answer that first tells the place: 1 when the folder is
    // opened, 2 before the rename, 3 once it is done; 0 never
    QTest::addColumn<int>("from_answer");

    QTest::newRow("where it was made") << "<same>" << 0;
    QTest::newRow("outside the library, as through a junction") << "<outside>" << 1;
    // Being somewhere in the library is not enough: the file has to be in the very folder it was
    // meant for.
    QTest::newRow("in another folder of the library") << "<library>/teeth" << 1;
    QTest::newRow("in the library's parent folder") << "<root>" << 1;
    // An empty answer counts as a refusal, not as a sign that all is in order.
    QTest::newRow("nowhere the system can tell") << "" << 1;
    QTest::newRow("moved outside once the file was written") << "<outside>" << 2;
    QTest::newRow("moved outside during the rename") << "<outside>" << 3;
}

// What the system says of the folder's final path decides, before anything
// is written into it, again right before the rename and once it is done.
void tst_SwapProof::temp_file_found_elsewhere()
{
    QFETCH(QString, place);
    QFETCH(int, from_answer);

    // An old file is in place, so a failed install can be checked for leaving or bringing back its
    // content.
    write_file(m_library + QStringLiteral("/implant/a.stl"), "old");
    write_zip(m_zip, files({"implant/a.stl"}));
    int asked = 0;
    m_hooks.final_path = [&](const QString &told) {
        ++asked;
        // Passes the true answer through until the chosen one. With from_answer 3, the first two
        // answers are true and the third tells another place.
        if (from_answer == 0 || asked < from_answer)
            return told;
        if (place.isEmpty())
            return QString();
        QString folder = place;
        folder.replace(QStringLiteral("<outside>"), m_outside)
            .replace(QStringLiteral("<library>"), m_library)
            .replace(QStringLiteral("<root>"), m_root->path());
        // Keeps the last name of the path asked about and changes only the folder before it, as if
        // the same entry had been found elsewhere.
        return folder + u'/' + QFileInfo(told).fileName();
    };

    const std::optional<Failure> failure = install();

    if (from_answer == 0) {
        QVERIFY2(!failure, qPrintable(failure ? failure->technical : QString()));
        // An undisturbed install of one member asks three times, which is what the numbers in
        // from_answer count on.
        QCOMPARE(asked, 3);
        QCOMPARE(content(m_library + QStringLiteral("/implant/a.stl")), QByteArray("new implant/a.stl"));
        return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind, FailureKind::LinkOutside);
    QCOMPARE(failure->subject, QStringLiteral("implant/a.stl"));
    // refused at the first answer that tells another place
    QCOMPARE(asked, from_answer);
    // This holds for the third answer too, which comes after the rename, so by then the old
    // content has to have been put back.
    QCOMPARE(content(m_library + QStringLiteral("/implant/a.stl")), QByteArray("old"));
    // The only file left is the library's own: no temporary file and no copy moved aside.
    QCOMPARE(files_below(m_library), QStringList{QStringLiteral("implant/a.stl")});
}

void tst_SwapProof::link_met_while_walking_data()
{
    // walked is the folder asked for; the link stands at it or at one of its parents.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("walked");

    QTest::newRow("link to outside, first level") << "implant" << "<outside>" << "implant/nobel";
    QTest::newRow("link to outside, second level") << "implant/nobel" << "<outside>" << "implant/nobel/active";
    QTest::newRow("link at the folder itself") << "implant/nobel" << "<outside>" << "implant/nobel";
    QTest::newRow("dangling link") << "implant" << "<outside>/missing" << "implant/nobel";
    // Unlike a link made before an install, which may be followed inside the library, one met by
    // the walk is refused even though it leads to common.
    QTest::newRow("link that leads inside") << "teeth" << "<library>/common" << "teeth/upper";
}

// The plan resolves the links it finds; one met while writing came after
// it, so wherever it leads, the walk stops there.
void tst_SwapProof::link_met_while_walking()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, walked);

    target.replace(QStringLiteral("<outside>"), m_outside).replace(QStringLiteral("<library>"), m_library);
    if (!target.contains(QStringLiteral("missing")))
        QVERIFY(QDir().mkpath(target));
    QVERIFY(QDir().mkpath(QFileInfo(m_library + u'/' + link).path()));
    const QString why_not = make_folder_link(target, m_library + u'/' + link);
    if (!why_not.isEmpty())
        QSKIP(qPrintable(why_not));

    HeldLibrary library(m_library);
    try {
        // The second argument names the member on whose behalf the folder is opened; it has to
        // come back as the subject of the failure.
        library.folder(walked, QStringLiteral("member.stl"));
        QFAIL("the walk went through the link");
    } catch (const QvnError &failure) {
        QCOMPARE(failure.failure().kind, FailureKind::LinkOutside);
        QCOMPARE(failure.failure().subject, QStringLiteral("member.stl"));
        // The message names the link itself and not the folder walked to: for the first row
        // implant, not implant/nobel.
        QVERIFY2(failure.description().contains(QDir::toNativeSeparators(m_library + u'/' + link)),
                 qPrintable(failure.description()));
    }
    QCOMPARE(files_below(m_outside), QStringList{QStringLiteral("kept.txt")});
    // files_below lists files only, so a folder made through the link would go unnoticed there;
    // this listing shows folders as well.
    QCOMPARE(QDir(m_outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"kept.txt"});
    // For the link that leads inside, going on would have made upper in common, where the looks at
    // the outside folder cannot see it.
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/upper")));
}

// The commit has put some files in a folder when another program puts the
// folder aside and a link to outside in its place: the undo follows the
// folder it wrote into, so the library's files are back at their names
// there and nothing of the install stays.
void tst_SwapProof::folder_swapped_midway_through_its_commit()
{
    // Asked first, so that a refusal inside the hook points to the held folder and not to a system
    // where links cannot be made.
    const QString why_not = why_no_links();
    if (!why_not.isEmpty())
        QSKIP(qPrintable(why_not));
    write_file(m_library + QStringLiteral("/implant/a.stl"), "old a");
    write_file(m_library + QStringLiteral("/implant/b.stl"), "old b");
    // a.stl and b.stl have old versions that must come back, while c.stl is new and must be gone
    // after the undo.
    write_zip(m_zip, files({"implant/a.stl", "implant/b.stl", "implant/c.stl"}));
    const QString folder = m_library + QStringLiteral("/implant");
    const QString aside = m_library + QStringLiteral("/implant.moved");
    int renames = 0;
    bool system_refused = false;
    m_hooks.before_rename = [&](const QString &) {
        // The swap waits for the second call, so the install is already under way when the folder
        // changes place.
        if (++renames == 2)
            system_refused = !QDir().rename(folder, aside) || !make_folder_link(m_outside, folder).isEmpty();
    };

    const std::optional<Failure> failure = install();

    // The hook is called for the third file as well, so the swap at the second call does not cut
    // the run of renames short.
    QCOMPARE(renames, 3);
    if (system_refused)
        QSKIP("Windows lets nobody move a folder the copy holds: the case cannot arise there");
    QVERIFY(failure);
    QCOMPARE(failure->kind, FailureKind::LinkOutside);
    // Looked up under the name the folder was moved to, since the old path is now a link to
    // outside. Two names show that neither c.stl nor a temporary file stayed.
    QCOMPARE(files_below(aside), (QStringList{QStringLiteral("a.stl"), QStringLiteral("b.stl")}));
    QCOMPARE(content(aside + QStringLiteral("/a.stl")), QByteArray("old a"));
    QCOMPARE(content(aside + QStringLiteral("/b.stl")), QByteArray("old b"));
    QCOMPARE(files_below(m_outside), QStringList{QStringLiteral("kept.txt")});
}

// The files the commit moved aside go from the folder it held, wherever it
// was moved since: nothing of the install stays in the moved folder, and
// nothing is left for the next install to finish.
void tst_SwapProof::folder_moved_away_once_committed()
{
    // One member replaces a file and the other is new, so the commit has an old a.stl to move
    // aside and clear away.
    write_file(m_library + QStringLiteral("/implant/a.stl"), "old");
    write_zip(m_zip, files({"implant/a.stl", "implant/b.stl"}));
    const QString moved = m_outside + QStringLiteral("/moved");
    bool moved_away = false;
    // Here the folder is moved after the commit and no link takes its place, so the install counts
    // as done and must not fail; what is left to do is the clearing up.
    m_hooks.committed = [&] { moved_away = QDir().rename(m_library + QStringLiteral("/implant"), moved); };

    const std::optional<Failure> failure = install();

    QVERIFY2(!failure, qPrintable(failure ? failure->technical : QString()));
    if (!moved_away)
        QSKIP("Windows lets nobody move a folder the copy holds: the case cannot arise there");
    // Just the two installed files: an old a.stl still set aside under another name would make the
    // list longer.
    QCOMPARE(files_below(moved), (QStringList{QStringLiteral("a.stl"), QStringLiteral("b.stl")}));
    QCOMPARE(content(moved + QStringLiteral("/a.stl")), QByteArray("new implant/a.stl"));
    // The library's only folder has gone, so a file found here would be something the install left
    // behind.
    QCOMPARE(files_below(m_library), QStringList());
}

QTEST_GUILESS_MAIN(tst_SwapProof)
#include "tst_swap_proof.moc"
