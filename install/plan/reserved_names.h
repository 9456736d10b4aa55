#pragma once

#include <QStringView>

namespace qvn {

// Every name the install keeps for itself in a library folder starts with
// this: its temporary files (.qvn-<16 hex digits>.part), the journal, the
// write probe, and any such file a later version adds. A member of that name
// could be taken for one of ours and deleted, or replace one, so the whole
// family is refused.
inline constexpr QStringView RESERVED_NAME_PREFIX = u".qvn-";
inline constexpr QStringView JOURNAL_NAME = u".qvn-journal";
inline constexpr QStringView PROBE_NAME_PREFIX = u".qvn-probe-";

// Whether `component`, a file or folder name, is or may be one of ours, in
// any letter case; also a short 8.3 name that Windows may have given one of
// ours (QVN-JO~1, or QV3F2A~1 once many share a start).
bool is_reserved_name(QStringView component);

} // namespace qvn
