#pragma once

#include <QString>

#include <algorithm>

namespace qvn {

// Orders texts by Unicode code point. QString's operator< compares UTF-16
// code units, which puts characters above U+FFFF before U+E000..U+FFFF.
inline bool code_point_less(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        // a surrogate stands for a code point above every BMP character
        const bool xs = QChar::isSurrogate(x);
        const bool ys = QChar::isSurrogate(y);
        if (xs != ys)
            return ys;
        return x < y;
    }
    return a.size() < b.size();
}

} // namespace qvn
