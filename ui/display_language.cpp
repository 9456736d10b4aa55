/*
 * Picks the window's language from the user's preferences and switches the application to it.
 * chosen_language yields a bare code, which use_language expects. The installed translators are
 * kept in one static list, so a later switch can take them out again.
 */
#include "display_language.h"

#include "count_text.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace qvn {

namespace {

const QString ENGLISH = QStringLiteral("en");

// the translators installed for the language in use
std::vector<std::unique_ptr<QTranslator>> &translators()
{
    static std::vector<std::unique_ptr<QTranslator>> installed;
    return installed;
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
    // The user's order decides, and English counts as a match: "pt-BR", "en-US", "de" gives "en",
    // not "de".
    for (const QString &ui_language : ui_languages) {
        const QString language = language_of(ui_language);
        if (language == ENGLISH || spoken.contains(language))
            return language;
    }
    return ENGLISH;
}

void use_language(const QString &language)
{
    std::vector<std::unique_ptr<QTranslator>> &installed = translators();
    // The application holds plain pointers, so translators are taken out before clear() destroys
    // them.
    for (const std::unique_ptr<QTranslator> &translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();
    if (language == ENGLISH || !translated_languages().contains(language)) {
        use_count_locale(QLocale(QLocale::English, QLocale::UnitedStates));
        return;
    }
    use_count_locale(QLocale(language));
    // the embedded files: the program's texts, and Qt's for its own dialogs
    for (const QString &file : {QStringLiteral(":/i18n/qvn_%1.qm"), QStringLiteral(":/i18n/qtbase_%1.qm")}) {
        auto translator = std::make_unique<QTranslator>();
        // A file that cannot be loaded is skipped and its translator destroyed; its texts then
        // stay in the source language.
        if (translator->load(file.arg(language)) && QCoreApplication::installTranslator(translator.get()))
            installed.push_back(std::move(translator));
    }
}

} // namespace qvn
