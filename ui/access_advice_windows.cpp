/*
 * Words the advice for a refused write in Windows terms, pointing to administrator rights, and
 * looks up the translation at each call.
 */
#include "access_advice.h"

#include <QCoreApplication>

namespace qvn {

QString access_denied_advice()
{
    return QCoreApplication::translate("Outcome",
                                       "Windows did not allow writing to that folder: close the CAD program if it is "
                                       "open, or start the installer as administrator (libraries under C:\\Program "
                                       "Files usually need it).");
}

} // namespace qvn
