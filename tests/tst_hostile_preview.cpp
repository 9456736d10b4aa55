/*
 * Previews each archive of hostile_archives() with the extra paths of each host kind, and checks
 * that the preview returns tabs fit to show instead of throwing. Broken archives are expected to
 * be reported as text inside a tab.
 */
#include "host_kinds.h"
#include "hostile_archives.h"
#include "preview_content.h"

#include <QTemporaryDir>
#include <QTest>

#include <exception>

using namespace qvn;

namespace {

const QString ZIP_ERROR_START = QStringLiteral("(ZIP error: ");

// An error takes the place of the whole preview: exactly one tab with one line that starts with
// the prefix. An error line among other tabs does not count.
bool is_zip_error(const QList<PreviewTab> &tabs)
{
    return tabs.size() == 1 && tabs.first().lines.size() == 1 && tabs.first().lines.first().startsWith(ZIP_ERROR_START);
}

} // namespace

class tst_HostilePreview : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void preview_data();
    void preview();
};

void tst_HostilePreview::preview_data()
{
    QTest::addColumn<HostileArchive>("archive");
    QTest::addColumn<QStringList>("extra_paths");
    for (const HostileArchive &archive : hostile_archives()) {
        for (const HostKind &host : HOST_KINDS)
            QTest::addRow("%s, %s", archive.name, qPrintable(host.kind)) << archive << host.preview_extra_paths;
    }
}

void tst_HostilePreview::preview()
{
    QFETCH(HostileArchive, archive);
    QFETCH(QStringList, extra_paths);
    const QString path = m_dir.filePath(QStringLiteral("hostile.zip"));
    write_hostile(path, archive);

    QList<PreviewTab> tabs;
    try {
        tabs = preview_content(path, extra_paths);
    } catch (const std::exception &failure) {
        // QFAIL returns from the test, so the checks below see only tabs that were really
        // returned.
        QFAIL(qPrintable(QStringLiteral("the preview threw: ") + QString::fromLocal8Bit(failure.what())));
    } catch (...) {
        QFAIL("the preview threw");
    }

    QVERIFY(!tabs.isEmpty());
    for (const PreviewTab &tab : tabs)
        QVERIFY2(!tab.title.isEmpty() && !tab.lines.isEmpty(), qPrintable(tab.title));
    // Compares both ways: a missing error fails the row, and so does an unexpected one.
    QVERIFY2(is_zip_error(tabs) == archive.preview_error, qPrintable(tabs.first().lines.first()));
}

QTEST_GUILESS_MAIN(tst_HostilePreview)
#include "tst_hostile_preview.moc"
