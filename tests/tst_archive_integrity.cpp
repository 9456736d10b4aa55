/*
 * Feeds damaged and merely odd-looking ZIP archives to install_from_zip and checks what is left on
 * disk. A row describes one HostileArchive; init makes a fresh folder for it, and install writes
 * the archive and the OLD tree there before copying. The refused rows expect a failure kind, its
 * advice text and a library equal to OLD. The installed rows expect OLD overlaid with the files
 * the archive should have written.
 */
#include "hostile_archives.h"
#include "install_from_zip.h"
#include "library_tree.h"
#include "outcome_text.h"
#include "qvn_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <optional>

using namespace qvn;

// The refused rows carry a FailureKind in a data column, and QTest keeps column values by their
// meta type.
Q_DECLARE_METATYPE(qvn::FailureKind)

namespace {

using Damage = HostileArchive::Damage;


// what the library holds before each copy
const Tree OLD{{"implant/a.stl", "old implant"}, {"teeth/keep.stl", "keep"}};

// 60 characters repeated 40 times make 2400 bytes. Text this repetitive shrinks well, so the
// deflated member's compressed size differs clearly from its real size, while the stored one's are
// equal.
const QByteArray MESH = QByteArray("facet normal 0 0 1 outer loop vertex 0 0 0 endloop endfacet ").repeated(40);

// A member whose bytes stand in the archive unchanged, so its compressed and uncompressed sizes
// agree.
ZipMember stored(const QByteArray &name, const QByteArray &data)
{
    ZipMember member = ZipMember::file(name, data);
    member.method = ZIP_CM_STORE;
    return member;
}

// Builds a whole archive in memory by way of a temporary file. The folder goes when the function
// returns, so the bytes are read out first; a file that cannot be opened gives an empty array.
QByteArray zip_bytes(const QList<ZipMember> &members)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("inner.zip"));
    write_zip(path, members);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_ArchiveIntegrity : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> m_root;
    QString m_library;
    QString m_zip;

    // Installs the archive into a library holding OLD; the failure, if any.
    std::optional<Failure> install(const HostileArchive &archive);

private slots:
    void init();
    void refused_data();
    void refused();
    void installed_data();
    void installed();
};

void tst_ArchiveIntegrity::init()
{
    // QTest calls init before every row. Emplacing destroys the previous row's QTemporaryDir,
    // which removes its folder, so no row sees files another one left.
    m_root.emplace();
    QVERIFY(m_root->isValid());
    m_library = m_root->filePath(QStringLiteral("library"));
    QVERIFY(QDir().mkpath(m_library));
    m_zip = m_root->filePath(QStringLiteral("hostile.zip"));
}

std::optional<Failure> tst_ArchiveIntegrity::install(const HostileArchive &archive)
{
    write_hostile(m_zip, archive);
    // shows as a failure of an unexpected kind
    if (!write_tree(m_library, OLD))
        return Failure{FailureKind::Unexpected, m_library, {}, {}, QStringLiteral("the library could not be written")};
    // A QvnError becomes a value the tests can inspect. An exception of another type is not caught
    // here and would escape the test function.
    try {
        install_from_zip(m_zip, m_library);
    } catch (const QvnError &error) {
        return error.failure();
    }
    return std::nullopt;
}

// Archives whose bytes disagree with what their central directory
// promises: the copy fails with the kind the box advises on, and the
// library keeps every file as it was.
void tst_ArchiveIntegrity::refused_data()
{
    QTest::addColumn<HostileArchive>("archive");
    QTest::addColumn<FailureKind>("kind");
    // words of the advice the box shows
    QTest::addColumn<QString>("advice");
    // The two helpers tie a kind to words of its advice, so a row cannot pair one kind with the
    // text of the other.
    const auto damaged = [](const char *name, const HostileArchive &archive) {
        QTest::newRow(name) << archive << FailureKind::Damaged << QStringLiteral("damaged or incomplete");
    };
    const auto overlapping = [](const char *name, const HostileArchive &archive) {
        QTest::newRow(name) << archive << FailureKind::OverlappingMembers << QStringLiteral("exhaust the disk");
    };

    const ZipMember deflated = ZipMember::file("implant/a.stl", MESH);
    const ZipMember plain = stored("implant/a.stl", MESH);
    const ZipMember tooth = ZipMember::file("teeth/t.stl", "tooth");

    damaged("stored member, sizes 0 and 0, the CRC of real data",
            HostileArchive{.members = {plain}, .damage = Damage::SizesZeroCrcKept});
    damaged("deflated member, sizes 0 and 0, the CRC of real data",
            HostileArchive{.members = {deflated}, .damage = Damage::SizesZeroCrcKept});
    damaged("stored empty member with a CRC of 1",
            HostileArchive{.members = {stored("implant/a.stl", {})}, .damage = Damage::CrcOne});
    damaged("deflated empty member with a CRC of 1",
            HostileArchive{.members = {ZipMember::file("implant/a.stl", {})}, .damage = Damage::CrcOne});

    // Makes implant/0.stl to implant/19.stl, each with 1 MiB of zeros, which deflate to very
    // little.
    QList<ZipMember> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(ZipMember::file("implant/" + QByteArray::number(i) + ".stl", QByteArray(1 << 20, '\0')));
    // Goes in front because this damage makes the entries share the first member's header. With it
    // the list has 21 members, so the central directory promises 21 MiB from a single member's
    // data.
    twenty.prepend(ZipMember::file("implant/a.stl", QByteArray(1 << 20, '\0')));
    overlapping("twenty central entries of other names point at one local header",
                HostileArchive{.members = twenty, .damage = Damage::EntriesShareFirstHeader});
    overlapping("central entries of one name point at one local header",
                HostileArchive{.members = {deflated, deflated, deflated}, .damage = Damage::EntriesShareFirstHeader});
    // The second member is intact in itself; what is refused is that the first one's extent covers
    // its header.
    overlapping("a local extra field swallows the next member's header",
                HostileArchive{.members = {plain, stored("implant/b.stl", MESH)},
                               .damage = Damage::LocalExtraSwallowsNext});
    // The mesh comes second here because the damage concerns whichever member stands last before
    // the central directory.
    overlapping("the last member's data runs into the central directory",
                HostileArchive{.members = {tooth, plain}, .damage = Damage::DataRunsIntoCentralDirectory});

    damaged("the local header gives another method",
            HostileArchive{.members = {deflated, tooth}, .damage = Damage::LocalMethodDiffers});
    damaged("the local header gives another compressed size",
            HostileArchive{.members = {deflated, tooth}, .damage = Damage::LocalSizeDiffers});

    // In the ZIP format 0xFFFFFFFF in a 32-bit field says that the real value stands in a ZIP64
    // extra field. Without that field the value has no source, so these three rows expect a
    // refusal rather than a 4 GiB size or offset.
    damaged("size 0xFFFFFFFF without a ZIP64 field",
            HostileArchive{.members = {deflated, tooth}, .damage = Damage::SizeMarkedZip64});
    damaged("compressed size 0xFFFFFFFF without a ZIP64 field",
            HostileArchive{.members = {deflated, tooth}, .damage = Damage::CompressedSizeMarkedZip64});
    damaged("local header offset 0xFFFFFFFF without a ZIP64 field",
            HostileArchive{.members = {deflated, tooth}, .damage = Damage::OffsetMarkedZip64});
}

void tst_ArchiveIntegrity::refused()
{
    QFETCH(HostileArchive, archive);
    QFETCH(FailureKind, kind);
    QFETCH(QString, advice);

    const std::optional<Failure> failure = install(archive);

    // Has to come first: the checks below dereference the optional, which is undefined when it is
    // empty.
    QVERIFY2(failure, "the copy reported success");
    QVERIFY2(failure->kind == kind, qPrintable(failure->technical));
    QVERIFY(failure_text(*failure).text.contains(advice));
    // Compares names and contents of the whole tree, so a changed implant/a.stl and a stray extra
    // file both fail the row.
    QCOMPARE(read_tree(m_library), OLD);
}

// Archives that only look odd: the new checks leave them alone.
void tst_ArchiveIntegrity::installed_data()
{
    QTest::addColumn<HostileArchive>("archive");

    QTest::newRow("empty members, stored and deflated, with a CRC of 0")
        << HostileArchive{.members = {stored("implant/a.stl", {}), ZipMember::file("teeth/empty.stl", {})},
                          .written = {{"implant/a.stl", {}}, {"teeth/empty.stl", {}}}};
    // The later member wins: implant/a.stl goes from "old implant" to "second", and "first" must
    // not remain.
    QTest::newRow("two members of the same name, each with its own data")
        << HostileArchive{.members = {ZipMember::file("implant/a.stl", "first"),
                                      ZipMember::file("implant/a.stl", "second")},
                          .written = {{"implant/a.stl", "second"}}};
    // its end record stands in the tail of the outer archive too
    const QByteArray inner = zip_bytes({ZipMember::file("implant/x.stl", MESH)});
    // The inner archive is stored, not deflated, so its end record appears byte for byte near the
    // end of the outer file. A search for the end record must still settle on the outer one.
    QTest::newRow("a stored archive as the last member")
        << HostileArchive{.members = {ZipMember::file("implant/a.stl", MESH), stored("teeth/inner.zip", inner)},
                          .written = {{"implant/a.stl", MESH}, {"teeth/inner.zip", inner}}};
}

void tst_ArchiveIntegrity::installed()
{
    QFETCH(HostileArchive, archive);

    const std::optional<Failure> failure = install(archive);

    // The message is guarded because a successful copy leaves no failure to dereference.
    QVERIFY2(!failure, failure ? qPrintable(failure->technical) : "");
    Tree expected = OLD;
    // Files the archive names replace those in OLD and the others stay, so teeth/keep.stl must
    // survive each of these installs.
    expected.insert(archive.written);
    QCOMPARE(read_tree(m_library), expected);
}

QTEST_GUILESS_MAIN(tst_ArchiveIntegrity)
#include "tst_archive_integrity.moc"
