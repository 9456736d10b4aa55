#pragma once

#include <QString>
#include <QStringList>

namespace qvn {

// The names of the programs that hold the file open, as Windows' Restart
// Manager tells them; empty when it cannot tell, and on other systems.
QStringList holding_programs(const QString &path);

} // namespace qvn
