#pragma once
// The three static text pages (help, privacy, terms): their constant section tables and the one
// builder that turns a page's keys into the texts it shows in the interface language.
//
//   makeLegalPage(Lang::en, K::helpTitle, K::helpSubtitle, helpSections)
//     -> { "Help", "What this app can and cannot do.", [ {"tryInstruments", "Try the instruments", ...}, ... ] }
//
// A section is named by its heading key's raw value; the names are unique within each table.
// The page shows the subtitle, a hairline, then the sections with a hairline between each two
// neighbours (none after the last), so a page of n sections draws n hairlines.
// Thread rule: pure functions over constant data.

#include "model/K.h"
#include "model/Vocabularies.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <span>

/// One titled paragraph of a static page: two text keys.
struct ProseSection {
    K heading;
    K body;
};

inline constexpr std::array<ProseSection, 6> helpSections{{
    {K::tryInstruments, K::helpInstruments},
    {K::helpPlannedTitle, K::helpPlannedCopy},
    {K::saveAndTarget, K::helpSaveAndTarget},
    {K::recordTrips, K::helpRecordTrips},
    {K::offlineStorage, K::helpOfflineDevice},
    {K::nativeRequired, K::helpNativeDevice},
}};

inline constexpr std::array<ProseSection, 4> privacySections{{
    {K::storedWhat, K::storedWhatCopyDevice},
    {K::storedWhere, K::storedWhereCopyDevice},
    {K::privacyControls, K::privacyControlsCopy},
    {K::privacyBefore, K::privacyBeforeCopy},
}};

inline constexpr std::array<ProseSection, 3> termsSections{{
    {K::prototypeTerms, K::prototypeTermsCopyDevice},
    {K::trackTerms, K::trackTermsCopy},
    {K::releaseTerms, K::releaseTermsCopy},
}};

/// The three pages, in the order the settings page links them.
enum class LegalPageKind {
    help,
    privacy,
    terms
};

/// What a page is made of: its title and subtitle keys and its section table.
struct LegalPageKeys {
    K title;
    K subtitle;
    std::span<const ProseSection> sections;
};
LegalPageKeys legalPageKeys(LegalPageKind kind);

/// "help", "privacy", "terms" (the names of their routes) and back.
QString legalPageName(LegalPageKind kind);
std::optional<LegalPageKind> legalPageKindNamed(QStringView name);

/// A page's texts in one language.
struct LegalPageText {
    struct Section {
        QString id;  ///< the heading key's raw value
        QString heading;
        QString body;
    };
    QString title;  ///< shown only in the pinned subhead
    QString subtitle;
    QList<Section> sections;
};

/// The texts of a page built from its keys, every one looked up in `lang`.
LegalPageText makeLegalPage(Lang lang, K titleKey, K subtitleKey, std::span<const ProseSection> sections);
/// The same for one of the three pages.
LegalPageText makeLegalPage(Lang lang, LegalPageKind kind);
