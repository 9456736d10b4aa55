#pragma once

#include <QString>
#include <QStringView>

namespace qvn {

// Whether Windows cannot hold `component` as a file or folder name, or would
// read it as something else: a device name (CON, nul.stl, COM1 …), a ':'
// (a drive or a stream), one of < > " | ? *, a control character, a name
// ending in a dot or a space (Windows strips them, so it names another
// file), or a name longer than NTFS allows.
bool windows_refuses_name(QStringView component);

// Whether `component` has the shape of a short 8.3 name that Windows makes
// for a long one (LONGFI~1.STL for LongFileName.stl) on volumes that keep
// them: then it may name the same file as another name, in any letter case.
bool could_be_short_name(QStringView component);

// `name` as NTFS compares names, by its table of upper-case letters: each
// UTF-16 unit upper-cased alone, none beyond the first 65,536 characters.
QString ntfs_upper_case(QStringView name);

} // namespace qvn
