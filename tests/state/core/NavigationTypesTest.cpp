/*
 * Pins down the value types behind navigation without building an app state: tab texts must parse
 * back to the same tab, routes must compare and hash by case and trip id together, and dialog ids
 * must differ by action and record.
 */
#include "state/MainTab.h"
#include "state/QSDialog.h"
#include "state/Route.h"

#include <gtest/gtest.h>

TEST(MainTab, ReadsOnlyExactTexts)
{
    EXPECT_EQ(MainTabs::fromRawValue(u"places"), MainTab::places);
    EXPECT_EQ(MainTabs::fromRawValue(u"home"), MainTab::home);
    EXPECT_EQ(MainTabs::fromRawValue(u"trail"), MainTab::trail);
    // Near misses in case, in leading or trailing space and the empty text are refused, not
    // trimmed or folded.
    for (const char16_t* bad : {u"Places", u" places", u"", u"home "})
        EXPECT_FALSE(MainTabs::fromRawValue(bad)) << QString::fromUtf16(bad).toStdString();
    for (MainTab tab : MainTabs::all)
        EXPECT_EQ(MainTabs::fromRawValue(MainTabs::id(tab)), tab);
}

TEST(Route, EqualityAndHashFollowCaseAndTripId)
{
    EXPECT_EQ(Route::tripDetail("a"), Route::tripDetail("a"));
    EXPECT_NE(Route::tripDetail("a"), Route::tripDetail("b"));
    EXPECT_NE(Route::tripDetail("a"), Route::tripShare("a"));
    EXPECT_EQ(Route::settings(), Route::settings());
    EXPECT_NE(Route::help(), Route::privacy());
    EXPECT_EQ(qHash(Route::tripDetail("a")), qHash(Route::tripDetail("a")));
    // Unequal values may share a hash in general; this pair shows that the case takes part in it.
    EXPECT_NE(qHash(Route::tripDetail("a")), qHash(Route::tripShare("a")));
}

TEST(QSDialog, IdsJoinPrefixAndRecordId)
{
    QSPlace camp;
    // Place and trip share one record id, so only the prefix can keep their delete dialogs apart.
    camp.id = "starter-camp";
    QSTrip trip;
    trip.id = "starter-camp";
    EXPECT_EQ(QSDialog::renamePlace(camp).id(), "renamePlace-starter-camp");
    EXPECT_EQ(QSDialog::deletePlace(camp).id(), "deletePlace-starter-camp");
    EXPECT_EQ(QSDialog::renameTrip(trip).id(), "renameTrip-starter-camp");
    EXPECT_EQ(QSDialog::deleteTrip(trip).id(), "deleteTrip-starter-camp");
    EXPECT_NE(QSDialog::deletePlace(camp).id(), QSDialog::deleteTrip(trip).id());
    EXPECT_EQ(QSDialog::aboutPreview().id(), "aboutPreview");
    EXPECT_EQ(QSDialog::recordingNeedsFix().id(), "recordingNeedsFix");
    EXPECT_EQ(QSDialog::saveNeedsFix().id(), "saveNeedsFix");
}
