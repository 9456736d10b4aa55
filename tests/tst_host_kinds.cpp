#include "detection.h"
#include "host_kinds.h"
#include "install_target.h"
#include "preview_content.h"
#include "zip_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace qvn;

using Tabs = QList<PreviewTab>;
Q_DECLARE_METATYPE(PreviewTab)

namespace QTest {
template <>
char *toString(const PreviewTab &tab)
{
    return qstrdup(qPrintable(tab.title + QStringLiteral(": ") + tab.lines.join(QStringLiteral(" | "))));
}
} // namespace QTest

namespace {

QString describe(const InstallTarget &target)
{
    return target.kind() + QStringLiteral(" | ") + target.root_path() + QStringLiteral(" | ") + target.library_path();
}

QStringList describe(const QList<InstallTarget> &targets)
{
    QStringList lines;
    for (const InstallTarget &target : targets)
        lines.append(describe(target));
    return lines;
}

} // namespace

// Each host kind of the table as a user meets it: its installation found and
// named, and what the preview shows for it. A new host kind gets its row in
// hosts_data().
class tst_HostKinds : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    void hosts_data();

private slots:
    void kinds_in_table_order();
    void installation_data() { hosts_data(); }
    void installation();
    void preview_data() { hosts_data(); }
    void preview();
};

void tst_HostKinds::hosts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("installation");  // a folder of an installation, named as detection expects
    QTest::addColumn<QString>("library");       // below it
    QTest::addColumn<QString>("label");         // of a target, up to its root name
    QTest::addColumn<Tabs>("preview");          // of the archive preview() makes

    QTest::newRow("exocad") << "exocad" << "exocad-Lab" << "DentalCADApp/library" << "Exocad — "
                            << Tabs{{"implant", {"a.stl"}},
                                    {"modelcreator/implants", {"i.stl"}},
                                    {"modelcreator/attachments", {"t.stl"}},
                                    {"modelcreator/plates", {"p.stl"}},
                                    {"custom", {"c.stl"}}};
    QTest::newRow("exoplan") << "exoplan" << "Exoplan 3.1" << "ImplantPlanning/library" << "Exoplan — "
                             << Tabs{{"implant", {"a.stl"}}, {"custom", {"c.stl"}}};
}

// the order of one root's targets, of the tries for a folder chosen by hand,
// and of qvn_preview's usage
void tst_HostKinds::kinds_in_table_order()
{
    QCOMPARE(host_kind_names(), (QStringList{"exocad", "exoplan"}));
}

void tst_HostKinds::installation()
{
    QFETCH(QString, kind);
    QFETCH(QString, installation);
    QFETCH(QString, library);
    QFETCH(QString, label);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString scanned = dir.path() + QStringLiteral("/Program Files");
    const QString root = scanned + u'/' + installation;
    const QString library_path = root + u'/' + library;
    QVERIFY(QDir().mkpath(library_path));
    // a folder whose name is no host's hint is met only as a fixed root
    const QString fixed = dir.path() + QStringLiteral("/Vendor");
    const QString fixed_library = fixed + u'/' + library;
    QVERIFY(QDir().mkpath(fixed_library));

    const QList<InstallTarget> found = detect_targets_in({scanned, dir.path()}, {fixed});
    QCOMPARE(describe(found),
             (QStringList{kind + " | " + root + " | " + library_path, kind + " | " + fixed + " | " + fixed_library}));
    QCOMPARE(found.first().label(),
             label + installation + QStringLiteral("  (") + QDir::toNativeSeparators(library_path) + u')');

    const std::optional<InstallTarget> chosen = target_for_library_folder(library_path);
    QVERIFY(chosen);
    QCOMPARE(describe(*chosen), describe(found.first()));
    for (const HostKind &host : HOST_KINDS)
        QCOMPARE(_is_valid_library_for_kind(library_path, host.kind), host.kind == kind);
}

void tst_HostKinds::preview()
{
    QFETCH(QString, kind);
    QFETCH(Tabs, preview);

    const QString archive = m_dir.filePath(kind + QStringLiteral(".zip"));
    write_zip(archive, entries({"Lib/modelcreator/plates/p.stl", "Lib/custom/c.stl", "Lib/modelcreator/other/o.stl",
                                "Lib/modelcreator/attachments/t.stl", "Lib/implant/a.stl",
                                "Lib/modelcreator/implants/i.stl"}));
    const HostKind *host = find_host_kind(kind);
    QVERIFY(host);
    QCOMPARE(preview_content(archive, host->preview_extra_paths), preview);
}

QTEST_GUILESS_MAIN(tst_HostKinds)
#include "tst_host_kinds.moc"
