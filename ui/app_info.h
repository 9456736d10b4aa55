#pragma once

#include <QString>

namespace qvn {

inline const QString APP_NAME = QStringLiteral("Quorvane Installer");
inline const QString APP_VERSION = QStringLiteral("1.0.0");
inline const QString COPYRIGHT = QStringLiteral("© 2026 Quorvane Dental");
inline const QString SITE_URL = QStringLiteral("https://www.quorvane.com");

} // namespace qvn
