// The help, privacy and terms pages: their section tables, the texts makeLegalPage builds in both
// languages, and the page model that the three views share.
#include "StateFixture.h"
#include "AttachParts.h"

#include "model/TextTable.h"
#include "screens/pages/FieldLegalPageModel.h"
#include "screens/pages/LegalPages.h"

#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// What one page is expected to show. The ids are the section names in display order and are
// written out here, so a reordered or renamed section in the page's table fails the test.
struct PageCase {
    LegalPageKind kind;
    const char* name;
    K title;
    K subtitle;
    QStringList ids;
};

const PageCase pageCases[] = {
    {LegalPageKind::help, "help", K::helpTitle, K::helpSubtitle, {"tryInstruments", "helpPlannedTitle", "saveAndTarget", "recordTrips", "offlineStorage", "nativeRequired"}},
    {LegalPageKind::privacy, "privacy", K::privacyTitle, K::privacySubtitleDevice, {"storedWhat", "storedWhere", "privacyControls", "privacyBefore"}},
    {LegalPageKind::terms, "terms", K::termsTitle, K::termsSubtitle, {"prototypeTerms", "trackTerms", "releaseTerms"}},
};

TEST(LegalPages, EachPageShowsItsSectionsInTableOrderInEitherLanguage)
{
    for (const PageCase& c : pageCases) {
        for (Lang lang : allCases<Lang>()) {
            SCOPED_TRACE(std::string(c.name) + " " + rawValue(lang).toStdString());
            // The keys and the built page are fetched separately and compared index by index,
            // which ties each heading and body to its own row of the table.
            const LegalPageKeys keys = legalPageKeys(c.kind);
            const LegalPageText page = makeLegalPage(lang, c.kind);
            EXPECT_EQ(page.title, ::tr(lang, c.title));
            EXPECT_EQ(page.subtitle, ::tr(lang, c.subtitle));
            // Both sizes are asserted before the loop, which uses one index for the ids, the built
            // sections and the keys.
            ASSERT_EQ(page.sections.size(), c.ids.size());
            ASSERT_EQ(qsizetype(keys.sections.size()), c.ids.size());
            QSet<QString> seen;
            for (qsizetype i = 0; i < c.ids.size(); ++i) {
                const auto& s = page.sections[i];
                EXPECT_EQ(s.id, c.ids[i]);
                EXPECT_EQ(s.heading, ::tr(lang, keys.sections[size_t(i)].heading));
                EXPECT_EQ(s.body, ::tr(lang, keys.sections[size_t(i)].body));
                // Every text has a row of its own: a missing row would show the key's name.
                EXPECT_TRUE(hasText(keys.sections[size_t(i)].heading));
                EXPECT_TRUE(hasText(keys.sections[size_t(i)].body));
                EXPECT_FALSE(s.body.isEmpty());
                seen.insert(s.id);
            }
            // A repeated id would collapse in the set and leave it smaller than the list.
            EXPECT_EQ(seen.size(), c.ids.size()) << "section names are unique within a page";
            EXPECT_EQ(legalPageName(c.kind), QString::fromLatin1(c.name));
            // Name and kind must map to each other both ways, since a page is chosen by its name.
            EXPECT_EQ(legalPageKindNamed(QString::fromLatin1(c.name)), c.kind);
        }
    }
    // The lookup is exact: a capital letter is enough to miss, and an empty name gives no kind
    // either.
    EXPECT_FALSE(legalPageKindNamed(u"Help"));
    EXPECT_FALSE(legalPageKindNamed(u""));
}

TEST(LegalPages, DatedSubtitlesAndTheLongerEnglishTargetHelp)
{
    // Spelled out as literals, because a comparison with tr would follow any change of the text
    // table and could not notice a wrong date.
    EXPECT_EQ(makeLegalPage(Lang::en, LegalPageKind::privacy).subtitle, u"Fellmark privacy · 16 September 2026");
    EXPECT_EQ(makeLegalPage(Lang::en, LegalPageKind::terms).subtitle, u"Terms of use · 16 September 2026");
    EXPECT_EQ(makeLegalPage(Lang::en, LegalPageKind::help).title, u"Help");
    // Index 2 is saveAndTarget in the help page's order. Just the endings are compared, so the
    // start of the text can change without touching this test.
    const auto help = [](Lang lang) { return makeLegalPage(lang, LegalPageKind::help).sections[2].body; };
    EXPECT_TRUE(help(Lang::en).endsWith(u"not the climb required in between."));
    EXPECT_TRUE(help(Lang::zh).endsWith(u"不代表可以沿直线安全走过去。"));
}

TEST(LegalPages, TheBuilderTakesAnyKeysAndSections)
{
    // The heading and body come from different pages on purpose. The section's id must be the name
    // of its heading key, here storedWhat, and owe nothing to the body key.
    const ProseSection one[] = {{K::storedWhat, K::trackTermsCopy}};
    const LegalPageText page = makeLegalPage(Lang::en, K::termsTitle, K::helpSubtitle, one);
    EXPECT_EQ(page.title, u"Terms");
    EXPECT_EQ(page.subtitle, ::tr(Lang::en, K::helpSubtitle));
    ASSERT_EQ(page.sections.size(), 1);
    EXPECT_EQ(page.sections[0].id, u"storedWhat");
    EXPECT_EQ(page.sections[0].body, ::tr(Lang::en, K::trackTermsCopy));
    // No sections is a valid input and gives a page with an empty list.
    EXPECT_TRUE(makeLegalPage(Lang::zh, K::helpTitle, K::helpSubtitle, {}).sections.isEmpty());
}

TEST(FieldLegalPageModel, FollowsThePageNameAndTheInterfaceLanguage)
{
    StateFixture f;
    // Set before the state is made, so the model meets Chinese first and the later switch to
    // English is a real change.
    f.document.prefs.language = Lang::zh;
    const auto stateOwner = f.make();
    AppState& state = *stateOwner;

    FieldLegalPageModel model;
    EXPECT_TRUE(model.title().isEmpty()) << "no page named yet";
    // The state comes first and the page name second; the texts below need both, the language from
    // the state and the sections from the name.
    attachParts(model, &state);
    model.setPage("terms");
    EXPECT_EQ(model.title(), u"条款");
    EXPECT_EQ(model.back(), u"返回");
    EXPECT_EQ(model.sections().size(), 3);

    // Created after the setup, so it counts only what the language change emits. At least one
    // signal is required, and more are allowed.
    QSignalSpy texts(&model, &ScreenModel::textsChanged);
    state.document().updatePrefs([](QSPreferences& p) { p.language = Lang::en; });
    EXPECT_GE(texts.count(), 1);
    EXPECT_EQ(model.title(), u"Terms");
    EXPECT_EQ(model.subtitle(), u"Terms of use · 16 September 2026");
    // Sections reach QML as maps, so id and heading are read by name, as a view would read them.
    const QVariantMap first = model.sections().first().toMap();
    EXPECT_EQ(first.value("id").toString(), u"prototypeTerms");
    EXPECT_EQ(first.value("heading").toString(), u"Terms of use");

    // An unknown name clears the page. It neither keeps the terms shown before nor stores the
    // unknown name.
    model.setPage("nonsense");
    EXPECT_TRUE(model.page().isEmpty());
    EXPECT_TRUE(model.sections().isEmpty());
}

}  // namespace
