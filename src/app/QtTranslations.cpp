/*
 * Swaps a single translator in and out of the application as the language changes, with a flag
 * telling whether it must be removed.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool QtTranslations::setLanguage(Lang lang)
{
    // Repeating a language loads nothing: after a failed Chinese load it returns false again.
    if (m_lang == lang)
        return lang == Lang::en || m_installed;
    m_lang = lang;
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    if (lang == Lang::en)
        return true;
    if (!m_translator.load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}
