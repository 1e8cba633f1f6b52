/*
 * Checks the bilingual text table first as data and then through its lookups. The first tests walk
 * the keys from allCases and the rows, matching the placeholders in both languages against a
 * hand-kept list and checking that names and hashes agree with the keys. The later tests call tr
 * and fillPlaceholders and compare whole strings, including arguments that themselves contain
 * braces. A new key therefore touches the key count here and, if its text has placeholders, the
 * expected list as well.
 */
#include "model/K.h"
#include "model/TextTable.h"
#include "model/TextTableData.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <set>
#include <vector>

namespace {

// Returns a set, so order and repetition do not matter and each language may arrange its sentence
// freely. Only letters count as a name: "{n1}" and "{}" yield nothing.
QSet<QString> placeholdersOf(const QString& text)
{
    // Static, so one pattern object serves the calls for both languages of every key. Group 1 is
    // the name without its braces.
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z]+)\\}"));
    QSet<QString> names;
    for (const auto& m : placeholder.globalMatch(text))
        names.insert(m.captured(1));
    return names;
}

// The placeholder names of every row that has any; all other rows have none.
const std::map<K, std::set<QString>>& expectedPlaceholders()
{
    // Built on the first call and then handed out by reference. The test below takes find and end
    // from separate calls, and those iterators can be compared only because they belong to this
    // one map.
    static const std::map<K, std::set<QString>> table{
        {K::headingLiveDetail, {"accuracy", "age"}},
        {K::headingAgeSeconds, {"s"}},
        {K::headingAgeMinutes, {"m"}},
        {K::targetElevationDelta, {"gap", "sign"}},
        {K::savedPlace, {"count"}},
        {K::defaultPlaceName, {"n"}},
        {K::searchResults, {"count"}},
        {K::recentPlaces, {"count"}},
        {K::readingFormat, {"bearing", "distance"}},
        {K::targetRight, {"degrees"}},
        {K::targetLeft, {"degrees"}},
        {K::targetHigher, {"gap"}},
        {K::targetLower, {"gap"}},
        {K::deletePlaceDescription, {"name"}},
        {K::pointCountValue, {"count"}},
        {K::retraceRemaining, {"distance"}},
        {K::retraceOffTrack, {"distance"}},
        {K::defaultTripName, {"n"}},
        {K::deleteTripDescription, {"count", "name"}},
        {K::exportTarget, {"name"}},
        {K::durationHours, {"hours", "minutes"}},
        {K::durationMinutes, {"minutes"}},
        {K::elevationUnit, {"unit"}},
        {K::relativeAltitudeNote, {"delta", "time"}},
        {K::fusedAgedNote, {"mins", "time"}},
        {K::liveSunset, {"tz"}},
        {K::sunDetailsLiveCopy, {"azimuth", "coords", "date", "elevation", "noon", "sunrise", "sunset", "tz"}},
        {K::gpxImportedSummary, {"places", "trips"}},
        {K::importTracks, {"count"}},
        {K::importRoutes, {"count"}},
        {K::importSegments, {"count"}},
        {K::importPoints, {"count"}},
        {K::importPlacesCount, {"count"}},
        {K::journalSummary, {"count", "distance"}},
        {K::journalSummaryDevice, {"count"}},
        {K::fieldSampleDistance, {"distance"}},
        {K::fieldSampleReading, {"bearing", "distance"}},
        {K::fieldEnvSampleNote, {"labels"}},
        {K::fieldBearingValue, {"value"}},
        {K::fieldSampleSeparate, {"d", "n"}},
        {K::fieldShareSummary, {"distance", "points"}},
        {K::fieldShareSummaryPreview, {"distance", "points"}},
    };
    return table;
}

}  // namespace

TEST(TextTable, EveryKeyHasBothTextsWithTheSamePlaceholders)
{
    for (const K key : allCases<K>()) {
        // Puts the key's name into any failure in this pass; without it the message would show two
        // differing sets and not say whose they are.
        SCOPED_TRACE(rawText(key));
        // Settled before textPair is asked for the pair.
        ASSERT_TRUE(hasText(key));
        const LS& pair = textPair(key);
        EXPECT_FALSE(pair.zh.isEmpty());
        EXPECT_FALSE(pair.en.isEmpty());

        const auto found = expectedPlaceholders().find(key);
        // Stays empty for a key that is not in the map, so a stray placeholder in a plain text
        // fails just as a missing one does in a listed text.
        QSet<QString> expected;
        if (found != expectedPlaceholders().end())
            for (const QString& name : found->second)
                expected.insert(name);
        // Both languages are held to the same set: durationHours must mention hours and minutes in
        // Chinese as well as in English.
        EXPECT_EQ(placeholdersOf(pair.zh), expected);
        EXPECT_EQ(placeholdersOf(pair.en), expected);
    }
}

TEST(TextTable, RowsCoverEveryKeyExactlyOnce)
{
    // A second row for a key makes insert report false and is named at once. A key without a row
    // shows up afterwards, as a set smaller than keyCount.
    std::set<K> seen;
    for (const TextTableRow& row : textTableRows())
        EXPECT_TRUE(seen.insert(row.key).second) << rawText(row.key);
    EXPECT_EQ(seen.size(), keyCount);
}

TEST(TextTable, KeysAreNamedByTheirOwnSpelling)
{
    EXPECT_EQ(rawValue(K::navCompass), QStringLiteral("navCompass"));
    EXPECT_EQ(fromRawValue<K>(QStringView(u"navCompass")), K::navCompass);
    // Near misses: wrong case, the empty string and a trailing space. The lookup must neither fold
    // case nor trim.
    for (const char16_t* name : {u"navcompass", u"NavCompass", u"", u"navCompass "})
        EXPECT_FALSE(fromRawValue<K>(QStringView(name))) << QString::fromUtf16(name).toStdString();

    // Declaration order: first, last and a few keys between, each with its own name.
    const auto cases = allCases<K>();
    // Adding or removing a key changes this number, and one placed ahead of the fixed positions
    // below shifts those too. It is an ASSERT because cases[464] is read next.
    ASSERT_EQ(cases.size(), std::size_t(477));
    EXPECT_EQ(cases.front(), K::navCompass);
    EXPECT_EQ(cases[464], K::fieldShareHideStatsHint);
    EXPECT_EQ(cases.back(), K::saveUnavailable);
    EXPECT_EQ(cases[13], K::headingQuality);
    EXPECT_EQ(cases[64], K::placesTitle);
    EXPECT_EQ(cases[451], K::fieldShareTitle);

    // Holds views rather than copies, which relies on the text behind rawText staying alive for
    // the whole loop.
    std::set<std::string_view> names;
    for (const K key : cases) {
        // Name and key must convert both ways, and no two keys may share a name.
        EXPECT_EQ(fromRawValue<K>(rawValue(key)), key) << rawText(key);
        EXPECT_TRUE(names.insert(rawText(key)).second) << rawText(key);
        // A key hashes like the bytes of its name under the same seed, here 7, and not like its
        // position in the declaration.
        EXPECT_EQ(qHash(key, 7), qHash(QByteArrayView(rawText(key).data(), qsizetype(rawText(key).size())), 7));
    }
}

TEST(TextTable, LookupPicksTheLanguageAndFillsPlaceholders)
{
    struct Case {
        Lang lang;
        K key;
        TrArgs args;
        QString expected;
    };
    // Missing arguments leave the placeholder visible, as in "{count} places saved.", and
    // arguments that the text does not use, such as count for back, are ignored.
    const Case cases[] = {
        {Lang::en, K::durationHours, {{"hours", "2"}, {"minutes", "5"}}, "2 h 5 min"},
        {Lang::zh, K::durationHours, {{"hours", "2"}, {"minutes", "5"}}, "2 小时 5 分"},
        {Lang::en, K::savedPlace, {}, "{count} places saved."},
        {Lang::en, K::back, {{"count", "3"}}, "Back"},
        {Lang::zh, K::back, {}, "返回"},
        {Lang::en, K::deletePlaceDescription, {{"name", "Camp"}}, "“Camp” will be removed. This cannot be undone."},
        {Lang::zh, K::deletePlaceDescription, {{"name", "营地"}}, "“营地”会被移除，此操作无法撤销。"},
        // Only some placeholders named: the others stay as written.
        {Lang::en, K::deleteTripDescription, {{"count", "12"}}, "“{name}” and its 12 points will be removed. This cannot be undone."},
        {Lang::en, K::gpxImportedSummary, {{"trips", "1"}, {"places", "4"}, {"extra", "x"}}, "Imported 1 trips and 4 places."},
        {Lang::en, K::unknownValue, {}, "—"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tr(c.lang, c.key, c.args), c.expected) << rawText(c.key);
        // The same arguments as a list, without a map.
        std::vector<TrArg> list;
        for (auto it = c.args.cbegin(); it != c.args.cend(); ++it)
            list.push_back({it.key(), it.value()});
        EXPECT_EQ(tr(c.lang, c.key, list), c.expected) << rawText(c.key);
    }
}

TEST(TextTable, InsertedTextIsNeverExpandedAgain)
{
    // A name typed by the user may hold any placeholder of the same row.
    for (const QString& name : {QStringLiteral("{name}"), QStringLiteral("{count}"), QStringLiteral("a{name}{count}b")}) {
        // Filling has to be a single pass over the row's own text. With the name "{count}" and
        // count 3, the quoted part must stay {count}; filling name first and count in a second
        // pass would turn it into 3.
        EXPECT_EQ(tr(Lang::en, K::deleteTripDescription, {{"name", name}, {"count", "3"}}),
                  QStringLiteral("“%1” and its 3 points will be removed. This cannot be undone.").arg(name));
    }
    EXPECT_EQ(tr(Lang::en, K::deletePlaceDescription, {{"name", "{name}"}}),
              QStringLiteral("“{name}” will be removed. This cannot be undone."));

    struct Case {
        QString text;
        TrArgs args;
        QString expected;
    };
    // In "{{n}}" only the inner braces belong to the placeholder, so the outer pair survives
    // around the 7. The last row swaps two names: replacing a and then b over the whole text would
    // give "{a}{a}" instead of "{b}{a}".
    const Case cases[] = {
        {"{n}, {n} and {n}", {{"n", "7"}}, "7, 7 and 7"},
        {"{{n}}", {{"n", "7"}}, "{7}"},
        {"{N} {n}", {{"n", "7"}}, "{N} 7"},          // case-sensitive
        {"{n1} {} {n", {{"n", "7"}}, "{n1} {} {n"},  // not placeholders
        {"{a}{b}", {{"a", "{b}"}, {"b", "{a}"}}, "{b}{a}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPlaceholders(c.text, c.args), c.expected) << c.text.toStdString();
}

TEST(TextTable, LookupWithoutArgumentsSharesTheTableText)
{
    // Kept alive through the test, so an equal address below means a shared buffer and not memory
    // that was freed and used again.
    const QString first = tr(Lang::en, K::fieldSettingsPathHint);
    const QString second = tr(Lang::en, K::fieldSettingsPathHint);
    // Equal addresses show that the two lookups share one buffer. constData does not detach, so
    // asking for the address does not itself make a copy.
    EXPECT_EQ(first.constData(), second.constData());
    // Passing arguments alone must not cause a copy either: the text has no placeholder for this
    // one.
    EXPECT_EQ(tr(Lang::en, K::fieldSettingsPathHint, {{"unused", "x"}}).constData(), first.constData());
}

TEST(TextTable, TextsKeepTheirTypography)
{
    struct Case {
        Lang lang;
        K key;
        QString expected;
    };
    // Whole texts are written out because their characters are easily swapped for look-alikes: the
    // minus in −500 is not a hyphen, and the line breaks belong to the text. tr gets no arguments
    // here, so sunDetailsLiveCopy is expected with its placeholders unfilled.
    const Case cases[] = {
        {Lang::en, K::fieldSettingsPathHint,
         "If Settings opened at its home page: Privacy & Security → Location Services → Fellmark, then choose While Using the App."},
        {Lang::zh, K::fieldSettingsPathHint, "若只到了设置首页：隐私与安全性 → 定位服务 → Fellmark，选择“使用 App 期间”。"},
        {Lang::en, K::welcomePlaceTitle, "① Keep the places\nthat matter with you."},
        {Lang::en, K::fusedGpsLabel, "GPS·barometer fused · sea-level approx. (EGM96)"},
        {Lang::zh, K::allowedRange, "允许范围：−500 到 9,000 米，或对应的英尺数。"},
        {Lang::en, K::sunDetailsLiveCopy,
         "Azimuth: {azimuth} from true north\nElevation: {elevation}\nSunrise: {sunrise}\nSunset: {sunset}\n"
         "Solar noon: {noon}\nPosition: {coords}\nDate: {date} ({tz})"},
        {Lang::en, K::fieldShareHideBrandHint, "Removes the FELLMARK wordmark and source badge from the card and exported PNG."},
        {Lang::en, K::storedWhatCopyDevice,
         "Preferences, preset or imported trip points, reference elevation and saved places are stored in this device's skerry.v3 local data."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tr(c.lang, c.key), c.expected) << rawText(c.key);
}
