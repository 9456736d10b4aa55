#include "display_language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace qvn {

namespace {

const QString ENGLISH = QStringLiteral("en");

struct Speaking {
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    std::vector<std::unique_ptr<QTranslator>> translators;
};

Speaking &speaking()
{
    static Speaking current;
    return current;
}

// "de-CH" and "de_CH" speak "de"
QString language_of(const QString &ui_language)
{
    return ui_language.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
}

} // namespace

QStringList translated_languages()
{
    return {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("es")};
}

QString chosen_language(const QStringList &ui_languages)
{
    const QStringList spoken = translated_languages();
    for (const QString &ui_language : ui_languages) {
        const QString language = language_of(ui_language);
        if (language == ENGLISH || spoken.contains(language))
            return language;
    }
    return ENGLISH;
}

void use_language(const QString &language)
{
    Speaking &current = speaking();
    for (const std::unique_ptr<QTranslator> &translator : current.translators)
        QCoreApplication::removeTranslator(translator.get());
    current.translators.clear();
    if (language == ENGLISH || !translated_languages().contains(language)) {
        current.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        return;
    }
    current.locale = QLocale(language);
    // the embedded files: the program's texts, and Qt's for its own dialogs
    for (const QString &file : {QStringLiteral(":/i18n/qvn_%1.qm"), QStringLiteral(":/i18n/qtbase_%1.qm")}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(file.arg(language)) && QCoreApplication::installTranslator(translator.get()))
            current.translators.push_back(std::move(translator));
    }
}

// Qt 6.4 joins a number's leading group to the next where a language
// groups only numbers of five digits or more (Spanish: "1234.567"): past
// four digits, every group of three is separated here.
QString count_text(qint64 count)
{
    const QLocale &locale = speaking().locale;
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
