#pragma once

#include <QtGlobal>

#include <climits>

namespace qvn {

// A translated text picks its plural form by an int count; a larger count
// takes the form of the largest.
inline int plural_count(qsizetype n)
{
    return n > INT_MAX ? INT_MAX : int(n);
}

} // namespace qvn
