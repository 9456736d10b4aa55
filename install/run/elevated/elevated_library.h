#pragma once

#include "platform_files.h"
#include "qvn_error.h"

#include <QString>

#include <optional>

namespace qvn {

// The library a copy with administrator rights writes into, held open. It
// is judged by where the opened folder really is, never by the text it was
// asked for: a link or junction on the way, which any user may make, can
// lead anywhere.
struct ElevatedLibrary {
    HeldFolder folder;
    // where the held folder really is, as the system names it
    QString final_path;
};

// Opens `requested` for a copy with administrator rights: an absolute path
// on a local fixed drive, an existing folder (never made, nor anything
// above it), whose real place is the library folder of an installation on
// a local fixed drive. Throws QvnError saying why it is refused.
ElevatedLibrary open_elevated_library(const QString &requested);

// Why a copy with administrator rights would refuse `requested`, for the
// window to say before asking for the rights; none when it would take it.
std::optional<Failure> elevated_library_refusal(const QString &requested);

} // namespace qvn
