#pragma once

#include <QString>

namespace qvn {

// Copies every file of the archive below its root prefix into target_library,
// replacing files of the same name. Throws QvnError on the first failure.
void install_from_zip(const QString &zip_path, const QString &target_library);

} // namespace qvn
