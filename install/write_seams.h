#pragma once

#include <QString>

#include <functional>

namespace qvn {

// Where tests step into the copy, to race it or to stand in for what the
// system would tell. Set before an install starts and cleared after it;
// both are empty outside tests.
struct WriteSeams {
    // called with a member's destination once its content is written in
    // full beside it, before the library changes
    std::function<void(const QString &destination)> member_staged;
    // called with a member's destination right before its temporary file
    // is renamed over it
    std::function<void(const QString &destination)> before_rename;
    // given the final path the system told for a temporary file, returns
    // the one the copy goes by
    std::function<QString(const QString &told)> final_path;
};

WriteSeams &write_seams();

} // namespace qvn
