#pragma once

namespace qvn {

// Makes every DLL loaded from now on come from System32 only, never from
// the program's own folder (often Downloads, where anyone may have dropped
// a version.dll that an elevated copy would then run). Call first in main().
void restrict_dll_search();

} // namespace qvn
