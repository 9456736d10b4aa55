#pragma once

#include <QRect>

class QTemporaryDir;

// A 1366 × 768 laptop at 125 %, less its task bar: 1093 × 614 logical pixels.
inline const QRect LAPTOP_SCREEN(0, 0, 1093, 614);

// Makes the offscreen platform's one screen the laptop's, before the
// application exists: writes its description into `screens` and works in
// that folder. False when that cannot be done.
bool use_laptop_screen(const QTemporaryDir &screens);
