#pragma once

#include <QIcon>

namespace qvn {

// The shield Windows puts on a control that needs administrator rights.
QIcon shield_icon();

} // namespace qvn
