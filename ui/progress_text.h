#pragma once

#include "copy_progress.h"

#include <QString>

namespace qvn {

// The bar's steps: fine enough for a smooth bar, coarse enough for an int.
constexpr int PROGRESS_STEPS = 1000;

// The share of the copy done, in PROGRESS_STEPS: by bytes, or by files when
// every file is empty.
int progress_steps(const CopyProgress &progress);

// "Installing 1,234 of 5,678 files…", or "Finishing…" once every file is
// staged and they are being put in place
QString progress_text(const CopyProgress &progress);

} // namespace qvn
