/* The program's name, version and copyright as plain macros, because the
   Windows resource script reads them too. */
#ifndef QVN_APP_IDENTITY_H
#define QVN_APP_IDENTITY_H

#define QVN_APP_NAME "Quorvane Installer"
#define QVN_APP_VERSION "1.0.0"
#define QVN_APP_VERSION_NUMBERS 1, 0, 0, 0
#define QVN_MAKER "Quorvane Dental"
#define QVN_COPYRIGHT "© 2026 Quorvane Dental"
#define QVN_SITE_URL "https://www.quorvane.com"

#endif
