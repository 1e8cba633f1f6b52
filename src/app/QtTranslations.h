#pragma once
// Qt's own texts (the standard buttons, the file dialogs' labels) in the interface language:
// Qt's translation catalogue "qt_zh_CN" (qtbase, qtdeclarative, …) from Qt's translations
// folder, installed while the language is Chinese and removed for English, whose texts are
// Qt's own. Installing or removing sends the application a LanguageChange.
// Thread rule: main thread; one at a time (the application's translators are global).

#include "model/Vocabularies.h"

#include <QTranslator>
#include <optional>

class QtTranslations {
public:
    QtTranslations() = default;
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    /// Puts Qt's texts in `lang`. Returns false when the catalogue could not be loaded (Qt's
    /// texts then stay English).
    bool setLanguage(Lang lang);

private:
    std::optional<Lang> m_lang;
    QTranslator m_translator;
    bool m_installed = false;
};
