/*
 * Maps each page kind to its keys and its route name, and turns keys into translated texts. The
 * builder that takes a kind looks its keys up and hands them to the one that takes keys.
 */
#include "screens/pages/LegalPages.h"

#include "model/TextTable.h"

namespace {

constexpr std::array<std::pair<LegalPageKind, const char*>, 3> names{{
    {LegalPageKind::help, "help"},
    {LegalPageKind::privacy, "privacy"},
    {LegalPageKind::terms, "terms"},
}};

}  // namespace

LegalPageKeys legalPageKeys(LegalPageKind kind)
{
    switch (kind) {
    case LegalPageKind::help: return {K::helpTitle, K::helpSubtitle, helpSections};
    case LegalPageKind::privacy: return {K::privacyTitle, K::privacySubtitleDevice, privacySections};
    case LegalPageKind::terms: return {K::termsTitle, K::termsSubtitle, termsSections};
    }
    // Reached only with a value outside the three enumerators, such as one cast from an integer;
    // it gets the help page.
    return {K::helpTitle, K::helpSubtitle, helpSections};
}

QString legalPageName(LegalPageKind kind)
{
    for (const auto& [k, name] : names)
        if (k == kind)
            return QString::fromLatin1(name);
    return {};
}

// The match is exact and case-sensitive: "help" gives its kind, while "Help" or an empty name
// gives nullopt.
std::optional<LegalPageKind> legalPageKindNamed(QStringView name)
{
    for (const auto& [kind, text] : names)
        if (name == QLatin1StringView(text))
            return kind;
    return std::nullopt;
}

LegalPageText makeLegalPage(Lang lang, K titleKey, K subtitleKey, std::span<const ProseSection> sections)
{
    LegalPageText page{::tr(lang, titleKey), ::tr(lang, subtitleKey), {}};
    page.sections.reserve(qsizetype(sections.size()));
    for (const ProseSection& s : sections)
        page.sections.append({rawValue(s.heading), ::tr(lang, s.heading), ::tr(lang, s.body)});
    return page;
}

LegalPageText makeLegalPage(Lang lang, LegalPageKind kind)
{
    const LegalPageKeys keys = legalPageKeys(kind);
    return makeLegalPage(lang, keys.title, keys.subtitle, keys.sections);
}
