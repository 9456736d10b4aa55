#pragma once

#include <QStringView>

namespace qvn {

// Whether Windows cannot hold `component` as a file or folder name, or would
// read it as something else: a device name (CON, nul.stl, COM1 …), a ':'
// (a drive or a stream), one of < > " | ? *, a control character, a name
// ending in a dot or a space (Windows strips them, so it names another
// file), or a name longer than NTFS allows.
bool windows_refuses_name(QStringView component);

} // namespace qvn
