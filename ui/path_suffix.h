#pragma once

#include <QString>

namespace qvn {

// The path's final component; trailing separators add no component.
QString path_final_component(const QString &path);

// The final component's text from its last dot, unless that dot is its first
// or last character: "Lib.ZIP" gives ".ZIP", ".zip" and "zip." give "".
QString path_suffix(const QString &path);

} // namespace qvn
