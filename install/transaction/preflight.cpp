/*
 * Refuses an install before it writes, first by probing the library folder, then by comparing its
 * free space with a sum over the members the plan would change. The probe comes first, so a folder
 * that cannot be written is reported as that and not as a full disk. Both refusals are thrown as
 * QvnError naming the folder.
 */
#include "preflight.h"

#include "install_hooks.h"
#include "qvn_error.h"
#include "system_failure.h"
#include "write_probe.h"

#include <QDir>
#include <QLocale>

#include <optional>

namespace qvn {

namespace {

// what a file takes on the disk beyond its data, and the journal's line
constexpr std::uint64_t BLOCK = 4096;
constexpr std::uint64_t PER_FILE = 512;

std::uint64_t space_needed(const ZipArchive &archive, const InstallPlan &plan)
{
    std::uint64_t needed = 0;
    for (qsizetype position = 0; position < plan.size(); ++position) {
        if (plan.unchanged(position))
            continue;
        const std::optional<StoredMember> stored = stored_member(archive, plan.index(position));
        if (!stored)
            continue;
        // Rounds the size up to whole blocks: 5000 bytes give (5000 + 4095) / 4096 = 2 blocks, so
        // 8192, and 8704 with PER_FILE. An empty member still counts 512.
        needed += (stored->size + BLOCK - 1) / BLOCK * BLOCK + PER_FILE;
    }
    return needed;
}

QString in_words(std::uint64_t bytes)
{
    return QLocale(QLocale::English).formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

void check_before_writing(const ZipArchive &archive, const InstallPlan &plan, const HeldLibrary &library)
{
    const QString folder = QDir::toNativeSeparators(library.path());
    if (const std::error_code error = probe_write(library.root()))
        throw QvnError(failure_kind_of(error), folder,
                       QStringLiteral("Cannot create files in %1: %2").arg(folder, system_text(error)), error);
    std::optional<std::uint64_t> free = free_space(library.root());
    if (library.hooks().free_space)
        free = library.hooks().free_space();
    // Free space that cannot be told does not stop the install.
    if (!free)
        return;
    const std::uint64_t needed = space_needed(archive, plan);
    // Needing exactly what is free still passes.
    if (needed > *free)
        throw QvnError(FailureKind::DiskFull, folder,
                       QStringLiteral("Not enough free space for the library in %1: %2 needed, %3 free")
                           .arg(folder, in_words(needed), in_words(*free)),
                       std::make_error_code(std::errc::no_space_on_device));
}

} // namespace qvn
