#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

namespace qvn {

// Where a window that would rather be `wanted` big goes on a screen whose
// free area (without task bars) is `available`, `frame` being what the
// window system draws around it: nothing to change when it fits; otherwise
// the largest size that fits, centred in the free area.
std::optional<QRect> fitted_geometry(QSize wanted, QMargins frame, QRect available);

} // namespace qvn
