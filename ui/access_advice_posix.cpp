/*
 * Words the advice for a refused write without naming a system, looking up the translation at each
 * call.
 */
#include "access_advice.h"

#include <QCoreApplication>

namespace qvn {

QString access_denied_advice()
{
    return QCoreApplication::translate("Outcome",
                                       "The system did not allow writing to that folder: close the CAD program if it "
                                       "is open, or start the installer as a user who may write there.");
}

} // namespace qvn
