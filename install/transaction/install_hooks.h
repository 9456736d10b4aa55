#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <system_error>

namespace qvn {

// Where tests step into the copy, to race it or to stand in for what the
// system would tell; they travel with the install's options and are all
// empty outside tests.
struct InstallHooks {
    // called with a member's destination once its content is written in
    // full beside it, before the library changes
    std::function<void(const QString &destination)> member_staged;
    // called with a member's destination right before the commit puts its
    // staged file in place; what it throws fails the commit
    std::function<void(const QString &destination)> before_rename;
    // called once the commit is done, before the files it moved aside are
    // deleted
    std::function<void()> committed;
    // an error to fail the write of a chunk of the member with, or none
    std::function<std::error_code(const QString &destination)> write_error;
    // the free space of the library's drive, in place of the system's
    std::function<std::optional<std::uint64_t>()> free_space;
    // given the final path the system told for a folder the copy writes
    // into, returns the one the copy goes by
    std::function<QString(const QString &told)> final_path;
};

} // namespace qvn
