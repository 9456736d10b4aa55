/*
 * Checks how installation folders are recognised, named, ordered and collected into targets,
 * without needing a real installation. Most tests come in pairs: a _data method fills a table, and
 * the method of the same name runs once for each row. Where folders matter, a row lists tree
 * entries that are built below a fresh temporary folder; the tested function then gets paths below
 * that folder, and its result is turned into text with the changing folder name written as "@".
 * The tree has to be built before the call, and the temporary folder has to stay in scope until
 * the comparison, because its destructor deletes it.
 */
#include "detection.h"
#include "file_links.h"
#include "install_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace qvn;

namespace {

// A helper cannot skip or fail a test by itself, since QSKIP and QFAIL only return from the
// function they stand in. The outcome is therefore handed back, and MAKE_TREE acts on it inside
// the test method.
enum class TreeResult { Ok, NoLinks, Failed };

// Builds a tree below base from entries: "a/b/" is a folder, "a/f" a file,
// "a/l -> x/y" a link to the folder x/y of the same tree (a junction on
// Windows).
TreeResult make_tree(const QString &base, const QStringList &entries)
{
    // Entries are handled in order and the first failure ends the work, leaving a partial tree for
    // the temporary folder to remove. An empty list makes nothing and counts as Ok, which the
    // "missing" rows rely on.
    for (const QString &entry : entries) {
        // The arrow is looked for before the trailing slash, so a link entry is never taken for a
        // folder or file. In "link -> Real/DentalCADApp" it is found at 4: left(4) gives "link"
        // and mid(8) gives "Real/DentalCADApp".
        const qsizetype arrow = entry.indexOf(QStringLiteral(" -> "));
        if (arrow >= 0) {
            const QString link = base + u'/' + entry.left(arrow);
            const QString target = base + u'/' + entry.mid(arrow + 4);
            // mkpath also succeeds for a folder that already exists, so a link may point to
            // something an earlier entry made or to a new, empty folder. Only the parent of the
            // link is made, which leaves the link's own name free.
            if (!QDir().mkpath(target) || !QDir().mkpath(QFileInfo(link).path()))
                return TreeResult::Failed;
            // A non-empty return value counts as "no links possible here" and leads to a skipped
            // test rather than a failed one.
            if (!make_folder_link(target, link).isEmpty())
                return TreeResult::NoLinks;
        } else if (entry.endsWith(u'/')) {
            if (!QDir().mkpath(base + u'/' + entry))
                return TreeResult::Failed;
        } else {
            const QString path = base + u'/' + entry;
            // Opening a file does not create the folders above it, so they are made first.
            if (!QDir().mkpath(QFileInfo(path).path()))
                return TreeResult::Failed;
            QFile file(path);
            // Opening for writing is enough to create an empty file; the QFile destructor closes
            // it at the end of the block.
            if (!file.open(QIODevice::WriteOnly))
                return TreeResult::Failed;
        }
    }
    return TreeResult::Ok;
}

// This has to be a macro so that the return inside QSKIP and QFAIL leaves the test method itself.
// That return is also why those two cases need no break. The do/while wrapper makes the whole
// switch one statement that takes a semicolon.
#define MAKE_TREE(base, entries)                                                             \
    do {                                                                                     \
        switch (make_tree(base, entries)) {                                                  \
        case TreeResult::Ok:                                                                 \
            break;                                                                           \
        case TreeResult::NoLinks:                                                            \
            QSKIP("folder links cannot be made here (Wine 8 makes neither junctions nor symbolic links)"); \
        case TreeResult::Failed:                                                             \
            QFAIL("the test tree could not be made");                                        \
        }                                                                                    \
    } while (false)

// An empty rel gives base itself, without a trailing slash. A trailing slash in rel is kept, so
// "r/" becomes base + "/r/"; the rows about trailing separators depend on that.
QString under(const QString &base, const QString &rel)
{
    return rel.isEmpty() ? base : base + u'/' + rel;
}

// Keeps the order of the list, which matters to detection: the root searched first decides which
// path is reported.
QStringList under(const QString &base, const QStringList &rels)
{
    QStringList paths;
    for (const QString &rel : rels)
        paths.append(under(base, rel));
    return paths;
}

// "kind | root | library" with base, if given, written as "@", so rows can
// name targets.
QStringList describe(const QList<InstallTarget> &targets, const QString &base)
{
    // The replacement covers every occurrence in the line, so root and library are both shortened.
    // An empty base is left out because replacing an empty string would put "@" between all the
    // characters.
    QStringList lines;
    for (const InstallTarget &t : targets) {
        QString line = t.kind() + QStringLiteral(" | ") + t.root_path() + QStringLiteral(" | ") + t.library_path();
        lines.append(base.isEmpty() ? line : line.replace(base, QStringLiteral("@")));
    }
    return lines;
}

} // namespace

// Qt Test finds the private slots through the meta-object, so declaring a slot here is enough to
// have it run. A _data slot must carry the exact name of its test. The class has no fields: each
// test builds what it needs and can be run alone.
class TstTargets : public QObject {
    Q_OBJECT

private slots:
    void constants();

    void validity_data();
    void validity();

    void candidate_from_root_data();
    void candidate_from_root();

    void root_name_data();
    void root_name();

    void label_data();
    void label();

    void target_for_library_folder_data();
    void target_for_library_folder();

    void name_pred_data();
    void name_pred();

    void identity_key_data();
    void identity_key();

    void ordering_data();
    void ordering();

    void scan_shallow_dirs_data();
    void scan_shallow_dirs();

    void detection_data();
    void detection();

    void unreadable_folders_contribute_nothing();
    void detect_all_targets_without_drive_c();
};

void TstTargets::constants()
{
    QCOMPARE(EXOCAD_REL, QStringLiteral("DentalCADApp/library"));
    QCOMPARE(EXOPLAN_REL, QStringLiteral("ImplantPlanning/library"));
    // The inner parentheses are needed because QCOMPARE is a macro: the preprocessor would
    // otherwise split its arguments at the commas inside the braces.
    QCOMPARE(SCAN_ROOTS, (QStringList{"C:/", "C:/Program Files", "C:/Program Files (x86)"}));
    // Both spellings are listed because they can be different folders where letter case counts.
    // Where it does not, they lead to the same folder, and detection reports it once because its
    // identity key is lower-cased.
    QCOMPARE(fixed_roots(), (QStringList{"C:/exocad", "C:/exoplan", "C:/Exocad", "C:/Exoplan"}));
}

void TstTargets::validity_data()
{
    // A path is valid for a kind when its last component is "library", its parent has that kind's
    // program folder name, and it exists as a folder. Each failing row breaks one of these
    // conditions or passes a kind that is not known.
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("valid");

    const QStringList cad{"r/DentalCADApp/library/"};
    const QStringList plan{"r/ImplantPlanning/library/"};

    QTest::newRow("exocad library") << cad << "r/DentalCADApp/library" << KIND_EXOCAD << true;
    QTest::newRow("exoplan library") << plan << "r/ImplantPlanning/library" << KIND_EXOPLAN << true;
    // Tree and path are spelled alike in the letter-case rows, so the folder is found on a
    // case-sensitive file system too and only the comparison of names is tested.
    QTest::newRow("Library inside dentalcadapp")
        << QStringList{"r/dentalcadapp/Library/"} << "r/dentalcadapp/Library" << KIND_EXOCAD << true;
    QTest::newRow("all capitals, exocad")
        << QStringList{"r/DENTALCADAPP/LIBRARY/"} << "r/DENTALCADAPP/LIBRARY" << KIND_EXOCAD << true;
    QTest::newRow("mixed case, exoplan")
        << QStringList{"r/implantPLANNING/LiBrArY/"} << "r/implantPLANNING/LiBrArY" << KIND_EXOPLAN << true;
    // The empty piece after the last slash must not be taken for the final component.
    QTest::newRow("trailing separator") << cad << "r/DentalCADApp/library/" << KIND_EXOCAD << true;
    QTest::newRow("exocad library is not exoplan's") << cad << "r/DentalCADApp/library" << KIND_EXOPLAN << false;
    QTest::newRow("exoplan library is not exocad's") << plan << "r/ImplantPlanning/library" << KIND_EXOCAD << false;
    QTest::newRow("wrong parent") << QStringList{"r/Other/library/"} << "r/Other/library" << KIND_EXOCAD << false;
    // "MyDentalCADApp" ends with the expected name, so this row fails if the parent is compared by
    // suffix or substring instead of as a whole.
    QTest::newRow("parent name only contains the word")
        << QStringList{"r/MyDentalCADApp/library/"} << "r/MyDentalCADApp/library" << KIND_EXOCAD << false;
    QTest::newRow("final component not library")
        << QStringList{"r/DentalCADApp/libraries/"} << "r/DentalCADApp/libraries" << KIND_EXOCAD << false;
    QTest::newRow("the program folder itself") << cad << "r/DentalCADApp" << KIND_EXOCAD << false;
    // Without a trailing slash the entry makes a file, so both names fit and only the check for a
    // folder can reject it.
    QTest::newRow("a file named library")
        << QStringList{"r/DentalCADApp/library"} << "r/DentalCADApp/library" << KIND_EXOCAD << false;
    QTest::newRow("missing") << QStringList{"r/DentalCADApp/"} << "r/DentalCADApp/library" << KIND_EXOCAD << false;
    // The names are judged on the path as given, not on the link's destination: "elsewhere" would
    // match neither name.
    QTest::newRow("a link to a library folder")
        << QStringList{"r/DentalCADApp/library -> elsewhere"} << "r/DentalCADApp/library" << KIND_EXOCAD << true;
    QTest::newRow("other kind") << cad << "r/DentalCADApp/library" << "exo" << false;
    // Folder names ignore letter case, but kinds are fixed identifiers and do not.
    QTest::newRow("kind compares exactly") << cad << "r/DentalCADApp/library" << "Exocad" << false;
    QTest::newRow("empty kind") << cad << "r/DentalCADApp/library" << "" << false;
}

void TstTargets::validity()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(bool, valid);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MAKE_TREE(dir.path(), tree);
    // The same path can be valid for one kind and not for the other, so the kind is passed
    // separately and not derived from the path.
    QCOMPARE(_is_valid_library_for_kind(under(dir.path(), path), kind), valid);
}

void TstTargets::candidate_from_root_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QStringList>("expected");

    // ImplantPlanning is made first so that file-system order cannot be what
    // puts exocad first
    QTest::newRow("both installations, exocad first")
        << QStringList{"r/ImplantPlanning/library/", "r/DentalCADApp/library/"} << "r"
        << QStringList{"exocad | @/r | @/r/DentalCADApp/library", "exoplan | @/r | @/r/ImplantPlanning/library"};
    // The other program folder exists but has no library below it, which shows that the program
    // folder alone does not make a target.
    QTest::newRow("only exocad") << QStringList{"r/DentalCADApp/library/", "r/ImplantPlanning/"} << "r"
                                 << QStringList{"exocad | @/r | @/r/DentalCADApp/library"};
    QTest::newRow("only exoplan") << QStringList{"r/ImplantPlanning/library/", "r/DentalCADApp/"} << "r"
                                  << QStringList{"exoplan | @/r | @/r/ImplantPlanning/library"};
    QTest::newRow("none") << QStringList{"r/Other/library/"} << "r" << QStringList{};
    QTest::newRow("library is a file") << QStringList{"r/DentalCADApp/library"} << "r" << QStringList{};
    QTest::newRow("root missing") << QStringList{} << "r" << QStringList{};
    // The root is stored as it was given, with its slash, while the library path has a single
    // separator: "@/r/" leads to "@/r/DentalCADApp/library", not "@/r//DentalCADApp/library".
    QTest::newRow("root with a trailing separator joins without doubling it")
        << QStringList{"r/DentalCADApp/library/"} << "r/"
        << QStringList{"exocad | @/r/ | @/r/DentalCADApp/library"};
}

void TstTargets::candidate_from_root()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, root);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MAKE_TREE(dir.path(), tree);
    QCOMPARE(describe(_candidate_from_root(under(dir.path(), root)), dir.path()), expected);
}

void TstTargets::root_name_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("root_name");

    QTest::newRow("folder on drive C") << "C:/exocad" << "exocad";
    // Backslashes have to work as separators on every platform. QDir::fromNativeSeparators changes
    // them only on Windows, so relying on it alone would fail this row elsewhere.
    QTest::newRow("native separators") << "C:\\Program Files\\Exoplan 3.1" << "Exoplan 3.1";
    QTest::newRow("mixed separators") << "C:/Program Files\\exocad-Lab" << "exocad-Lab";
    QTest::newRow("trailing separator") << "C:/exocad/" << "exocad";
    // A drive root has no folder name. The result is empty for "C:/", "C:\" and "C:" alike, never
    // "C:"; the label and the ordering build on this.
    QTest::newRow("drive root") << "C:/" << "";
    QTest::newRow("drive root, native") << "C:\\" << "";
    QTest::newRow("drive without separator") << "C:" << "";
    QTest::newRow("file-system root") << "/" << "";
    QTest::newRow("unix folder") << "/opt/exocad" << "exocad";
    QTest::newRow("letter case kept") << "C:/EXOCAD" << "EXOCAD";
}

void TstTargets::root_name()
{
    QFETCH(QString, root);
    QFETCH(QString, root_name);

    QCOMPARE(InstallTarget(KIND_EXOCAD, root, root + "/DentalCADApp/library").root_name(), root_name);
}

void TstTargets::label_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("label");

    // The label shows the library with native separators, so the expected text is built with the
    // same conversion: backslashes on Windows, unchanged elsewhere. Two spaces stand before the
    // bracket.
    QTest::newRow("exocad") << KIND_EXOCAD << "C:/exocad" << "C:/exocad/DentalCADApp/library"
                            << "Exocad — exocad  (" + QDir::toNativeSeparators("C:/exocad/DentalCADApp/library") + ")";
    QTest::newRow("exoplan") << KIND_EXOPLAN << "C:/Program Files/Exoplan 3.1"
                             << "C:/Program Files/Exoplan 3.1/ImplantPlanning/library"
                             << "Exoplan — Exoplan 3.1  ("
                                    + QDir::toNativeSeparators("C:/Program Files/Exoplan 3.1/ImplantPlanning/library")
                                    + ")";
    // With an empty root name, the space after the dash and the two before the bracket meet, which
    // gives three spaces in a row.
    QTest::newRow("drive-root library") << KIND_EXOCAD << "C:/" << "C:/DentalCADApp/library"
                                        << "Exocad —   (" + QDir::toNativeSeparators("C:/DentalCADApp/library") + ")";
    QTest::newRow("a kind outside the table is named as given")
        << "other" << "/opt/x" << "/opt/x/lib" << "other — x  (" + QDir::toNativeSeparators("/opt/x/lib") + ")";
}

void TstTargets::label()
{
    QFETCH(QString, kind);
    QFETCH(QString, root);
    QFETCH(QString, library);
    QFETCH(QString, label);

    const InstallTarget target(kind, root, library);
    QCOMPARE(target.label(), label);
    // The accessors give back exactly what was passed in. The native separators and the
    // capitalised kind belong to the label and must not leak into the stored values.
    QCOMPARE(target.kind(), kind);
    QCOMPARE(target.root_path(), root);
    QCOMPARE(target.library_path(), library);
}

void TstTargets::target_for_library_folder_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");

    // The reverse of going from a root to its libraries: the parent's name decides the kind, and
    // the root is what remains after the last two components are removed. An empty expected text
    // stands for "no target".
    QTest::newRow("exocad library") << QStringList{"x/DentalCADApp/library/"} << "x/DentalCADApp/library"
                                    << "exocad | @/x | @/x/DentalCADApp/library";
    // Names are matched without regard to letter case, but the path is reported as spelled, so
    // "Library" keeps its capital.
    QTest::newRow("Library under ImplantPlanning") << QStringList{"y/ImplantPlanning/Library/"}
                                                   << "y/ImplantPlanning/Library"
                                                   << "exoplan | @/y | @/y/ImplantPlanning/Library";
    QTest::newRow("the DentalCADApp folder itself")
        << QStringList{"x/DentalCADApp/library/"} << "x/DentalCADApp" << "";
    QTest::newRow("library under another folder") << QStringList{"z/Other/library/"} << "z/Other/library" << "";
    QTest::newRow("missing folder") << QStringList{"x/DentalCADApp/"} << "x/DentalCADApp/library" << "";
}

void TstTargets::target_for_library_folder()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, folder);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MAKE_TREE(dir.path(), tree);
    // The qvn:: prefix is required: inside this method the plain name finds the test method, which
    // hides the namespace function.
    const std::optional<InstallTarget> target = qvn::target_for_library_folder(under(dir.path(), folder));
    // The optional is dereferenced only when it holds a target. Its one line is taken with
    // value(0), and an empty optional becomes the empty string used in the table.
    QCOMPARE(target ? describe({*target}, dir.path()).value(0) : QString(), expected);
}

void TstTargets::name_pred_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("qualifies");

    // Two rules are covered, both without regard to letter case: "exocad" or "exoplan" counts only
    // at the start of the name, while "dentalcad" or "implantplanning" counts anywhere in it. So
    // "MyExocadBackup" fails although it contains the word, and "NewDentalCAD" passes.
    QTest::newRow("Exoplan 3.1") << "Exoplan 3.1" << true;
    QTest::newRow("MyExocadBackup") << "MyExocadBackup" << false;
    QTest::newRow("NewDentalCAD") << "NewDentalCAD" << true;
    QTest::newRow("exocad-Lab") << "exocad-Lab" << true;
    QTest::newRow("Exocad-Clinic") << "Exocad-Clinic" << true;
    QTest::newRow("exocad") << "exocad" << true;
    QTest::newRow("EXOPLAN") << "EXOPLAN" << true;
    QTest::newRow("DentalCADApp") << "DentalCADApp" << true;
    QTest::newRow("ImplantPlanning") << "ImplantPlanning" << true;
    QTest::newRow("implantplanning inside a name") << "OldImplantPlanningTools" << true;
    QTest::newRow("exoplan not at the start") << "MyExoplan" << false;
    QTest::newRow("words apart") << "Dental CAD" << false;
    QTest::newRow("too short") << "exo" << false;
    QTest::newRow("Program Files") << "Program Files" << false;
    QTest::newRow("empty") << "" << false;
}

void TstTargets::name_pred()
{
    QFETCH(QString, name);
    QFETCH(bool, qualifies);

    QCOMPARE(qvn::name_pred(name), qualifies);
}

void TstTargets::identity_key_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("key_path");

    // The key consists of the kind and the lower-cased canonical library path. Detection treats
    // two targets with equal keys as the same installation, however each of them was reached.
    QTest::newRow("existing folder, lower-cased")
        << QStringList{"Root/DentalCADApp/library/"} << KIND_EXOCAD << "Root/DentalCADApp/library"
        << "@/root/dentalcadapp/library";
    // "link/library" and "Real/DentalCADApp/library" are the same folder, so both must give the
    // same key. The link sits in the middle of the path, so resolving the last component alone
    // would not be enough.
    QTest::newRow("link resolved")
        << QStringList{"Real/DentalCADApp/library/", "link -> Real/DentalCADApp"} << KIND_EXOCAD << "link/library"
        << "@/real/dentalcadapp/library";
    QTest::newRow("dot components cleaned") << QStringList{"r/DentalCADApp/library/"} << KIND_EXOCAD
                                            << "r/./DentalCADApp/../DentalCADApp/library"
                                            << "@/r/dentalcadapp/library";
    // canonicalFilePath returns an empty string for something that does not exist. Without the
    // fallback, all missing libraries of one kind would share a key.
    QTest::newRow("missing folder falls back to the cleaned path")
        << QStringList{} << KIND_EXOPLAN << "Gone/./ImplantPlanning/library" << "#/gone/implantplanning/library";
}

void TstTargets::identity_key()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, kind);
    QFETCH(QString, library);
    QFETCH(QString, key_path);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MAKE_TREE(dir.path(), tree);
    // "@" is the temporary folder in canonical form, "#" as it was given
    const QString canonical_base = QFileInfo(dir.path()).canonicalFilePath().toLower();
    // The two forms differ when the temporary folder is itself reached through a link. A missing
    // library cannot be resolved, so its key keeps the path as given and needs this second base.
    const QString given_base = QDir::cleanPath(QFileInfo(dir.path()).absoluteFilePath()).toLower();
    // The root is left empty because it must not influence the key: the same library may be found
    // from different roots.
    const TargetIdentityKey key =
        target_identity_key(InstallTarget(kind, QString(), under(dir.path(), library)));
    QCOMPARE(key.first, kind);
    QCOMPARE(key.second, QString(key_path).replace(u'@', canonical_base).replace(u'#', given_base));
}

void TstTargets::ordering_data()
{
    QTest::addColumn<QStringList>("given");  // "kind | root | library"
    QTest::addColumn<QStringList>("sorted");

    // The sort keys are, in this order, the lower-cased root name, the kind and the library path.
    // Each row makes the earlier keys equal, or sets them against a later one, to show which key
    // decides.
    QTest::newRow("root names compare lower-cased")
        << QStringList{"exocad | C:/exocad-Lab | C:/exocad-Lab/DentalCADApp/library",
                       "exocad | C:/Exocad-Clinic | C:/Exocad-Clinic/DentalCADApp/library"}
        << QStringList{"exocad | C:/Exocad-Clinic | C:/Exocad-Clinic/DentalCADApp/library",
                       "exocad | C:/exocad-Lab | C:/exocad-Lab/DentalCADApp/library"};
    QTest::newRow("exocad before exoplan within a root")
        << QStringList{"exoplan | C:/exocad | C:/exocad/ImplantPlanning/library",
                       "exocad | C:/exocad | C:/exocad/DentalCADApp/library"}
        << QStringList{"exocad | C:/exocad | C:/exocad/DentalCADApp/library",
                       "exoplan | C:/exocad | C:/exocad/ImplantPlanning/library"};
    // "a" comes before "b" even though the exoplan target would follow the exocad one if the kind
    // were compared first.
    QTest::newRow("root name before kind")
        << QStringList{"exocad | C:/b | C:/b/DentalCADApp/library", "exoplan | C:/a | C:/a/ImplantPlanning/library"}
        << QStringList{"exoplan | C:/a | C:/a/ImplantPlanning/library", "exocad | C:/b | C:/b/DentalCADApp/library"};
    QTest::newRow("drive root has the empty name and comes first")
        << QStringList{"exocad | C:/a | C:/a/DentalCADApp/library", "exocad | C:/ | C:/DentalCADApp/library"}
        << QStringList{"exocad | C:/ | C:/DentalCADApp/library", "exocad | C:/a | C:/a/DentalCADApp/library"};
    // Both root names are "exocad" and the kinds are equal, so the library paths decide:
    // "C:/exocad" comes before "C:/Program Files" because "e" precedes "p" once lower-cased.
    QTest::newRow("library path decides between equal root names")
        << QStringList{"exocad | C:/Program Files/exocad | C:/Program Files/exocad/DentalCADApp/library",
                       "exocad | C:/exocad | C:/exocad/DentalCADApp/library"}
        << QStringList{"exocad | C:/exocad | C:/exocad/DentalCADApp/library",
                       "exocad | C:/Program Files/exocad | C:/Program Files/exocad/DentalCADApp/library"};
    // The two targets differ only in letter case, so all keys are equal and the sort has to be
    // stable. The next row swaps the input, so a hidden tie-break on the original spelling would
    // fail one of the two.
    QTest::newRow("equal keys keep their order")
        << QStringList{"exocad | C:/EXOCAD | C:/EXOCAD/DentalCADApp/library",
                       "exocad | C:/exocad | C:/exocad/DentalCADApp/library"}
        << QStringList{"exocad | C:/EXOCAD | C:/EXOCAD/DentalCADApp/library",
                       "exocad | C:/exocad | C:/exocad/DentalCADApp/library"};
    QTest::newRow("equal keys keep their order, the other way round")
        << QStringList{"exocad | C:/exocad | C:/exocad/DentalCADApp/library",
                       "exocad | C:/EXOCAD | C:/EXOCAD/DentalCADApp/library"}
        << QStringList{"exocad | C:/exocad | C:/exocad/DentalCADApp/library",
                       "exocad | C:/EXOCAD | C:/EXOCAD/DentalCADApp/library"};
    // "Another" sorts before "DentalCADApp", so this target would come first if the library path
    // were compared before the kind.
    QTest::newRow("a kind outside the table after the table's kinds")
        << QStringList{"other | C:/exocad | C:/exocad/Another/library",
                       "exoplan | C:/exocad | C:/exocad/ImplantPlanning/library",
                       "exocad | C:/exocad | C:/exocad/DentalCADApp/library"}
        << QStringList{"exocad | C:/exocad | C:/exocad/DentalCADApp/library",
                       "exoplan | C:/exocad | C:/exocad/ImplantPlanning/library",
                       "other | C:/exocad | C:/exocad/Another/library"};
    // UTF-16 code units would put U+1F600 (a surrogate pair) before U+FFFD
    QTest::newRow("code point order")
        << QStringList{QString::fromUtf8("exocad | C:/x\U0001F600 | C:/x\U0001F600/DentalCADApp/library"),
                       QString::fromUtf8("exocad | C:/x\uFFFD | C:/x\uFFFD/DentalCADApp/library")}
        << QStringList{QString::fromUtf8("exocad | C:/x\uFFFD | C:/x\uFFFD/DentalCADApp/library"),
                       QString::fromUtf8("exocad | C:/x\U0001F600 | C:/x\U0001F600/DentalCADApp/library")};
}

void TstTargets::ordering()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, sorted);

    QList<InstallTarget> targets;
    for (const QString &line : given) {
        // The three fields are read by position, so every line in the table needs exactly two " |
        // " separators; with fewer, at(2) would be out of range.
        const QStringList fields = line.split(QStringLiteral(" | "));
        targets.append(InstallTarget(fields.at(0), fields.at(1), fields.at(2)));
    }
    sort_targets(targets);
    // The paths are literal and no temporary folder is involved, so the empty base leaves them as
    // they are.
    QCOMPARE(describe(targets, QString()), sorted);
}

void TstTargets::scan_shallow_dirs_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("qualifying folder with both installations")
        << QStringList{"b/exocad/DentalCADApp/library/", "b/exocad/ImplantPlanning/library/"} << "b"
        << QStringList{"exocad | @/b/exocad | @/b/exocad/DentalCADApp/library",
                       "exoplan | @/b/exocad | @/b/exocad/ImplantPlanning/library"};
    // The library is complete and would be valid; the name alone keeps the folder from being
    // examined.
    QTest::newRow("non-qualifying folder not examined")
        << QStringList{"b/MyExocadBackup/DentalCADApp/library/"} << "b" << QStringList{};
    QTest::newRow("file with a qualifying name") << QStringList{"b/exocad"} << "b" << QStringList{};
    // Covers both ways of being too deep: "Vendor" does not qualify and is not searched further,
    // and "exocadx" qualifies but has no program folder directly below it.
    QTest::newRow("one level too deep")
        << QStringList{"b/Vendor/exocad/DentalCADApp/library/", "b/exocadx/Vendor/DentalCADApp/library/"} << "b"
        << QStringList{};
    // A base that is missing, or is a file as in the next row, gives an empty list and not an
    // error, so one absent root cannot spoil a detection over several.
    QTest::newRow("base missing") << QStringList{} << "b" << QStringList{};
    QTest::newRow("base is a file") << QStringList{"b"} << "b" << QStringList{};
}

void TstTargets::scan_shallow_dirs()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, base);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MAKE_TREE(dir.path(), tree);
    // The predicate is an argument, so the scan itself knows no names. Here too the prefix is
    // needed to get past the test method called name_pred.
    QCOMPARE(describe(_scan_shallow_dirs(under(dir.path(), base), qvn::name_pred), dir.path()), expected);
}

void TstTargets::detection_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("scan_roots");
    QTest::addColumn<QStringList>("fixed_roots");
    QTest::addColumn<QStringList>("expected");

    const QStringList drive{"C/exocad/DentalCADApp/library/"};

    // Only direct subfolders with a qualifying name are examined, and the result is sorted by root
    // name across all scan roots: "exocad", "exoplan 3.1", "newdentalcad". "exoplan.txt" has a
    // fitting name but is a file.
    QTest::newRow("qualifying and non-qualifying names")
        << QStringList{"C/exocad/DentalCADApp/library/",
                       "PF/Exoplan 3.1/ImplantPlanning/library/",
                       "PF/MyExocadBackup/DentalCADApp/library/",
                       "PF/NewDentalCAD/DentalCADApp/library/",
                       "PF/Vendor/exocad/DentalCADApp/library/",
                       "PF/exoplan.txt",
                       "PF86/Tools/"}
        << QStringList{"C", "PF", "PF86"} << QStringList{}
        << QStringList{"exocad | @/C/exocad | @/C/exocad/DentalCADApp/library",
                       "exoplan | @/PF/Exoplan 3.1 | @/PF/Exoplan 3.1/ImplantPlanning/library",
                       "exocad | @/PF/NewDentalCAD | @/PF/NewDentalCAD/DentalCADApp/library"};
    // The installation is met three times: by the scan and by two spellings of the fixed root. The
    // first find is kept, so the root is shown without the trailing slash of the last one.
    QTest::newRow("scan and fixed roots meet the same installation")
        << drive << QStringList{"C"} << QStringList{"C/exocad", "C/exoplan", "C/exocad/"}
        << QStringList{"exocad | @/C/exocad | @/C/exocad/DentalCADApp/library"};
    // The link and its destination share an identity key, so one target remains. It is reported
    // under the path by which it was first found; the link is resolved for the comparison only.
    QTest::newRow("fixed root first found through a link")
        << QStringList{"C/exocad/DentalCADApp/library/", "links/Exocad -> C/exocad"} << QStringList{}
        << QStringList{"links/Exocad", "C/exocad"}
        << QStringList{"exocad | @/links/Exocad | @/links/Exocad/DentalCADApp/library"};
    QTest::newRow("scan result first found, link later")
        << QStringList{"C/exocad/DentalCADApp/library/", "PF/exocad-link -> C/exocad"} << QStringList{"C", "PF"}
        << QStringList{}
        << QStringList{"exocad | @/C/exocad | @/C/exocad/DentalCADApp/library"};
    // Same tree as the row before, with the scan roots swapped, so now the link wins. It also wins
    // over the fixed root "C/exocad", which shows that scan roots are searched before fixed ones.
    QTest::newRow("link found first by the scan")
        << QStringList{"C/exocad/DentalCADApp/library/", "PF/exocad-link -> C/exocad"} << QStringList{"PF", "C"}
        << QStringList{"C/exocad"}
        << QStringList{"exocad | @/PF/exocad-link | @/PF/exocad-link/DentalCADApp/library"};
    // On a case-sensitive file system these are two real folders, otherwise they are one. The
    // lower-cased key gives a single target in both cases, with the spelling of the root listed
    // first.
    QTest::newRow("library paths differing in letter case count as one")
        << QStringList{"C/exocad/DentalCADApp/library/", "C/EXOCAD/DentalCADApp/library/"} << QStringList{}
        << QStringList{"C/EXOCAD", "C/exocad"}
        << QStringList{"exocad | @/C/EXOCAD | @/C/EXOCAD/DentalCADApp/library"};
    // The kind is part of the identity key, so two libraries below one root stay separate while
    // the repeated find through the fixed root is dropped.
    QTest::newRow("same root, different kinds are two targets")
        << QStringList{"C/exocad/ImplantPlanning/library/", "C/exocad/DentalCADApp/library/"} << QStringList{"C"}
        << QStringList{"C/exocad"}
        << QStringList{"exocad | @/C/exocad | @/C/exocad/DentalCADApp/library",
                       "exoplan | @/C/exocad | @/C/exocad/ImplantPlanning/library"};
    QTest::newRow("ordered by root name, lower-cased")
        << QStringList{"C/exocad-Lab/DentalCADApp/library/", "PF/Exocad-Clinic/ImplantPlanning/library/",
                       "PF/Exocad-Clinic/DentalCADApp/library/", "C/Exoplan/ImplantPlanning/library/"}
        << QStringList{"C", "PF"} << QStringList{}
        << QStringList{"exocad | @/PF/Exocad-Clinic | @/PF/Exocad-Clinic/DentalCADApp/library",
                       "exoplan | @/PF/Exocad-Clinic | @/PF/Exocad-Clinic/ImplantPlanning/library",
                       "exocad | @/C/exocad-Lab | @/C/exocad-Lab/DentalCADApp/library",
                       "exoplan | @/C/Exoplan | @/C/Exoplan/ImplantPlanning/library"};
    // "Vendor" would not pass the name predicate. That filter applies to folders found by
    // scanning, whereas a fixed root is examined directly.
    QTest::newRow("fixed root taken without the name predicate")
        << QStringList{"Vendor/DentalCADApp/library/"} << QStringList{} << QStringList{"Vendor"}
        << QStringList{"exocad | @/Vendor | @/Vendor/DentalCADApp/library"};
    QTest::newRow("fixed root that is a file or missing")
        << QStringList{"file"} << QStringList{} << QStringList{"file", "missing"} << QStringList{};
    QTest::newRow("a missing scan root does not stop the others")
        << drive << QStringList{"missing", "C"} << QStringList{"missing/exocad"}
        << QStringList{"exocad | @/C/exocad | @/C/exocad/DentalCADApp/library"};
    QTest::newRow("no root exists") << QStringList{} << QStringList{"C", "PF", "PF86"}
                                    << QStringList{"C/exocad", "C/exoplan", "C/Exocad", "C/Exoplan"}
                                    << QStringList{};
    // An installation exists in the tree, but empty lists mean that nothing is searched;
    // detect_targets_in does not fall back to built-in roots.
    QTest::newRow("no roots given") << drive << QStringList{} << QStringList{} << QStringList{};
}

void TstTargets::detection()
{
    QFETCH(QStringList, tree);
    QFETCH(QStringList, scan_roots);
    // QFETCH declares a local variable named after the column. This one hides the function
    // qvn::fixed_roots, so the roots used below are those of the row.
    QFETCH(QStringList, fixed_roots);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MAKE_TREE(dir.path(), tree);
    const QList<InstallTarget> found = detect_targets_in(under(dir.path(), scan_roots), under(dir.path(), fixed_roots));
    QCOMPARE(describe(found, dir.path()), expected);
}

// Qt reports no error for these: an unlistable folder lists as empty and an
// unsearchable one hides what is below it. Only a user bound by permissions
// can see that, so the test runs only where they take effect.
void TstTargets::unreadable_folders_contribute_nothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Three complete installations are made, so whatever is absent from the result is absent
    // because of permissions and not because of the tree.
    MAKE_TREE(dir.path(), (QStringList{"C/exocad/DentalCADApp/library/", "PF/exoplan/ImplantPlanning/library/",
                                       "PF86/exocad-x/DentalCADApp/library/"}));
    const QString unlistable = dir.path() + "/PF";
    const QString unsearchable = dir.path() + "/PF86/exocad-x";
    // One saved value serves both folders, since both were made in the same way by make_tree.
    const QFileDevice::Permissions restore = QFile::permissions(unlistable);
    // The destructor gives the permissions back on every way out, including the returns hidden in
    // QSKIP and QCOMPARE. The guard is declared after dir and so is destroyed before it; otherwise
    // QTemporaryDir would try to delete folders it cannot enter.
    struct Restore {
        QStringList paths;
        QFileDevice::Permissions permissions;
        ~Restore()
        {
            for (const QString &path : paths)
                QFile::setPermissions(path, permissions);
        }
    } guard{{unlistable, unsearchable}, restore};
    // on Windows Qt can only set the read-only attribute, which does not
    // restrict listing; access lists are not enforced by Wine either
    if (!QFile::setPermissions(unlistable, QFileDevice::Permissions())
        || !QFile::setPermissions(unsearchable, QFileDevice::Permissions()))
        QSKIP("this system cannot take a folder's permissions away through Qt");
    // A successful setPermissions call does not prove that access is restricted, so the effect is
    // probed: the first folder must list as empty and the content of the second must be invisible.
    if (!QDir(unlistable).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()
        || QFileInfo::exists(unsearchable + "/DentalCADApp"))
        QSKIP("permissions do not restrict this user (root, or a file system without them)");

    // "PF" lists nothing, so its installation is never seen. "PF86" still lists "exocad-x", whose
    // name qualifies, but the library below it cannot be found. "C" comes last to show that the
    // search goes on after both.
    const QList<InstallTarget> found =
        detect_targets_in(under(dir.path(), QStringList{"PF", "PF86", "C"}), QStringList{});
    QCOMPARE(describe(found, dir.path()), QStringList{"exocad | @/C/exocad | @/C/exocad/DentalCADApp/library"});
}

void TstTargets::detect_all_targets_without_drive_c()
{
    // the roots are Windows paths; elsewhere they name nothing, which is the
    // case of a machine without any installation
    if (QFileInfo::exists(QStringLiteral("C:/")))
        QSKIP("drive C exists here, so the result depends on the machine");
    // This is the one test that uses the built-in roots. Outside Windows "C:/" is a relative path,
    // so the check above and this call look for a folder named "C:" in the working directory.
    QVERIFY(detect_all_targets().isEmpty());
}

// Creates a main function with a QCoreApplication, so no display is needed. The moc output is
// included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TstTargets)
#include "tst_targets.moc"
