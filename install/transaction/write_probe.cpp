#include "write_probe.h"

#include "reserved_names.h"

#include <QRandomGenerator>

namespace qvn {

std::error_code probe_write(const HeldFolder &folder)
{
    // a random name: two windows may probe one folder at the same time
    const QString name = PROBE_NAME_PREFIX.toString()
        + QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, u'0');
    return probe_new_file(folder, name);
}

std::error_code probe_write(const QString &folder)
{
    std::error_code error;
    const HeldFolder held = open_library_folder(folder, error);
    return error ? error : probe_write(held);
}

void remove_stale_probes(const HeldFolder &library)
{
    for (const QString &name : names_inside(library, PROBE_NAME_PREFIX))
        remove_unless_held(library, name);
}

} // namespace qvn
