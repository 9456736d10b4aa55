/*
 * Judges single path components by the rules Windows and NTFS apply to names, using string work
 * alone and no file system call, so the answers are the same on every platform. Refusal tests run
 * from cheap to costly, with the device list last. The short-name test and the upper-casing stand
 * apart from refusal: they help a caller tell whether two different spellings may mean one file.
 */
#include "windows_names.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace qvn {

namespace {

constexpr qsizetype LONGEST_NAME = 255;
constexpr qsizetype LONGEST_SHORT_BASE = 8;
constexpr qsizetype LONGEST_SHORT_EXTENSION = 3;

bool is_forbidden_character(QChar c)
{
    switch (c.unicode()) {
    case u':':
    case u'<':
    case u'>':
    case u'"':
    case u'|':
    case u'?':
    case u'*':
        return true;
    default:
        return c.unicode() < 0x20;
    }
}

// Windows takes these as devices whatever extension follows, and also
// when spaces stand before the extension.
bool is_device_name(QStringView component)
{
    // Built once, on the first call. The superscripts ¹, ² and ³ count as port digits too, so each
    // port prefix gets thirteen names.
    static const QStringList devices = [] {
        QStringList names = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                             QStringLiteral("NUL")};
        for (const QString &port : {QStringLiteral("COM"), QStringLiteral("LPT")}) {
            for (const QChar digit : QStringView(u"0123456789\u00b9\u00b2\u00b3"))
                names.append(port + digit);
        }
        return names;
    }();
    // The stem ends at the first dot, not the last: "nul.tar.gz" gives "nul", and "CON .txt" gives
    // "CON " and then, with its space cut, "CON".
    QStringView stem = component.left(component.indexOf(u'.') < 0 ? component.size() : component.indexOf(u'.'));
    while (stem.endsWith(u' '))
        stem.chop(1);
    // every device name is three or four characters long
    if (stem.size() != 3 && stem.size() != 4)
        return false;
    return std::any_of(devices.cbegin(), devices.cend(), [stem](const QString &device) {
        return stem.compare(device, Qt::CaseInsensitive) == 0;
    });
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

bool could_be_short_name(QStringView component)
{
    const qsizetype dot = component.lastIndexOf(u'.');
    const QStringView base = dot < 0 ? component : component.left(dot);
    // Without a dot the whole component is the base. For "LONGFI~1.STL" the base is "LONGFI~1",
    // eight characters, and the extension "STL", three, so both just fit.
    const QStringView extension = dot < 0 ? QStringView() : component.mid(dot + 1);
    if (base.size() > LONGEST_SHORT_BASE || extension.size() > LONGEST_SHORT_EXTENSION || base.contains(u'.'))
        return false;
    // a tilde and the number that keeps the short names of a folder apart
    const qsizetype tilde = base.lastIndexOf(u'~');
    // A tilde as the last character has no number after it, and would otherwise pass the digit
    // loop with nothing to check.
    if (tilde < 0 || tilde == base.size() - 1)
        return false;
    for (const QChar c : base.mid(tilde + 1)) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString ntfs_upper_case(QStringView name)
{
    QString upper = name.toString();
    for (QChar &c : upper) {
        // Half of a surrogate pair has no case of its own and is kept, so the result has as many
        // UTF-16 units as `name`.
        if (!c.isSurrogate())
            c = c.toUpper();
    }
    return upper;
}

} // namespace qvn
