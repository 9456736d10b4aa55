/*
 * Turns the identity macros into QString constants, one shared object apiece for the sources that
 * include it.
 */
#pragma once

#include "app_identity.h"

#include <QString>

namespace qvn {

inline const QString APP_NAME = QStringLiteral(QVN_APP_NAME);
inline const QString APP_VERSION = QStringLiteral(QVN_APP_VERSION);
inline const QString COPYRIGHT = QStringLiteral(QVN_COPYRIGHT);
inline const QString SITE_URL = QStringLiteral(QVN_SITE_URL);

} // namespace qvn
