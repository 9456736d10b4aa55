/*
 * Tests a single path component against Windows' naming rules: length, last character, forbidden
 * characters, then device names. The device test compares what stands before the first dot with a
 * list built once, ignoring case.
 */
#include "windows_names.h"

#include <QString>
#include <QStringList>

namespace qvn {

namespace {

// Counted in UTF-16 units, as QStringView's size and NTFS both do.
constexpr qsizetype LONGEST_NAME = 255;

bool is_forbidden_character(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u":<>\"|?*").contains(c);
}

// Windows takes these as devices whatever extension follows, and also
// when spaces stand before the extension.
bool is_device_name(QStringView component)
{
    static const QStringList devices = [] {
        QStringList names = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                             QStringLiteral("NUL")};
        for (const QString &port : {QStringLiteral("COM"), QStringLiteral("LPT")}) {
            // Windows takes the superscript digits one to three as port numbers too.
            for (const QChar digit : QStringView(u"0123456789\u00b9\u00b2\u00b3"))
                names.append(port + digit);
        }
        return names;
    }();
    // Cuts at the first dot, not the last: "nul.tar.gz" gives "nul", and "con .txt" gives "con ",
    // trimmed to "con" below.
    QStringView stem = component.left(component.indexOf(u'.') < 0 ? component.size() : component.indexOf(u'.'));
    while (stem.endsWith(u' '))
        stem.chop(1);
    return devices.contains(stem.toString(), Qt::CaseInsensitive);
}

} // namespace

bool windows_refuses_name(QStringView component)
{
    if (component.isEmpty() || component.size() > LONGEST_NAME)
        return true;
    if (component.endsWith(u'.') || component.endsWith(u' '))
        return true;
    for (const QChar c : component) {
        if (is_forbidden_character(c))
            return true;
    }
    return is_device_name(component);
}

} // namespace qvn
