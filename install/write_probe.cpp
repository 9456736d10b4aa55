#include "write_probe.h"

#include "reserved_names.h"

#include <QRandomGenerator>

namespace qvn {

std::error_code probe_write(const HeldFolder &folder)
{
    // a random name: two windows may probe one folder at the same time
    const QString name = PROBE_NAME_PREFIX.toString()
        + QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, u'0');
    std::error_code error;
    const int descriptor = create_held_file(folder, name, error);
    if (descriptor >= 0)
        discard_held_file(descriptor, folder, name);
    return error;
}

std::error_code probe_write(const QString &folder)
{
    std::error_code error;
    const HeldFolder held = open_library_folder(folder, error);
    return error ? error : probe_write(held);
}

} // namespace qvn
