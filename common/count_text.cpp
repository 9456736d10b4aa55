#include "count_text.h"

#include <mutex>

namespace qvn {

namespace {

struct CountLocale {
    std::mutex mutex;
    QLocale locale{QLocale::English, QLocale::UnitedStates};
};

CountLocale &count_locale()
{
    static CountLocale current;
    return current;
}

} // namespace

void use_count_locale(const QLocale &locale)
{
    CountLocale &current = count_locale();
    std::lock_guard lock(current.mutex);
    current.locale = locale;
}

// Qt 6.4 joins a number's leading group to the next where a language
// groups only numbers of five digits or more (Spanish: "1234.567"): past
// four digits, every group of three is separated here.
QString count_text(qint64 count)
{
    QLocale locale;
    {
        CountLocale &current = count_locale();
        std::lock_guard lock(current.mutex);
        locale = current.locale;
    }
    if (count > -10000 && count < 10000)
        return locale.toString(count);
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = ungrouped.toString(count);
    const qsizetype first_digit = count < 0 ? 1 : 0;
    for (qsizetype at = text.size() - 3; at > first_digit; at -= 3)
        text.insert(at, locale.groupSeparator());
    return text;
}

} // namespace qvn
