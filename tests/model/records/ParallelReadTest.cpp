// The document read with its trips on several threads: whatever the input, the same records or the
// same refusal (message and offset) as the one-pass read, and the list is really split when it can be.
#include "model/RecordJson.h"
#include "model/SkerryStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

const QString fixtures = QStringLiteral(FELLMARK_SOURCE_DIR "/tests/model/records/fixtures/");

// The read in two steps (everything but the trips, then the trips) gives what the one pass gives,
// whenever its first step takes the input; a refusal in the second is the one pass's.
void expectTwoStepsAsOnePass(const QByteArray& json, const std::string& what)
{
    RecordJson::TripListSpan span;
    const auto rest = RecordJson::decodeAllButTrips(json, span);
    if (!rest.ok())
        return;  // the one pass judges it
    EXPECT_TRUE(rest.value().trips.isEmpty()) << what;
    const auto onePass = RecordJson::decode<SkerryStore>(json);
    const auto trips = RecordJson::decodeTrips(json, span, 2);
    ASSERT_EQ(trips.ok(), onePass.ok()) << what;
    if (!onePass.ok()) {
        EXPECT_EQ(trips.error().message, onePass.error().message) << what;
        EXPECT_EQ(trips.error().offset, onePass.error().offset) << what;
        return;
    }
    SkerryStore whole = rest.value();
    whole.trips = trips.value();
    EXPECT_TRUE(whole == onePass.value()) << what;
}

// How many runs of trips a read on three threads used, and whether it matched the one pass.
int expectSameAsOnePass(const QByteArray& json, const std::string& what)
{
    std::atomic<int> readied = 0;
    std::atomic<qsizetype> readiedBytes = 0;
    int runs = -1;
    const auto parallel = RecordJson::decodeDocument(
        json, 3, [&](qsizetype bytes) { ++readied; readiedBytes += bytes; }, &runs);
    // Each thread that reads readies its heap for what it reads, and only for that.
    EXPECT_GE(readied, 1) << what;
    EXPECT_LE(readiedBytes, json.size()) << what;
    const auto onePass = RecordJson::decode<SkerryStore>(json);
    EXPECT_EQ(parallel.ok(), onePass.ok()) << what;
    if (parallel.ok() && onePass.ok()) {
        EXPECT_TRUE(parallel.value() == onePass.value()) << what;
        EXPECT_EQ(parallel.value().trips.size(), onePass.value().trips.size()) << what;
    } else if (!parallel.ok() && !onePass.ok()) {
        EXPECT_EQ(parallel.error().message, onePass.error().message) << what;
        EXPECT_EQ(parallel.error().offset, onePass.error().offset) << what;
    }
    expectTwoStepsAsOnePass(json, what);
    return runs;
}

QByteArray trip(const QByteArray& id, const QByteArray& name = "Walk", const QByteArray& extra = {})
{
    return R"({"id":")" + id + R"(","name":")" + name
           + R"(","status":"finished","source":"recorded","kind":"track","importedFrom":"",)" + extra
           + R"("segments":[[{"lat":1,"lon":2,"time":"2024-01-01T00:00:00Z"},{"lat":1.5,"lon":2.5,"ele":3}]]})";
}

QByteArray document(const QByteArray& trips, const QByteArray& before = {}, const QByteArray& after = {})
{
    return R"({"version":3,"prefs":{"language":"zh","theme":"system","units":"metric","pressure":"hPa",)"
           R"("coords":"DD","north":"true"},"places":[],)"
           + before + R"("trips":)" + trips + after + "}";
}

QByteArray list(std::initializer_list<QByteArray> trips, const QByteArray& separator = ",")
{
    QByteArray out = "[";
    for (const QByteArray& t : trips)
        out += (out.size() > 1 ? separator : QByteArray()) + t;
    return out + "]";
}

TEST(ParallelDocumentRead, EveryFixtureAndEveryCutOfTheFullOneReadAsInOnePass)
{
    for (const char* folder : {"accept", "reject"}) {
        const QDir dir(fixtures + QLatin1String(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            expectSameAsOnePass(f.readAll(), name.toStdString());
        }
    }
    // Several trips, so that cuts fall inside the split list.
    const QByteArray full = document(list({trip("a"), trip("b", "x]}"), trip("c")}), {}, R"(,"selectedTripId":"b")");
    EXPECT_EQ(expectSameAsOnePass(full, "whole"), 3);
    for (qsizetype n = 0; n < full.size(); ++n)
        expectSameAsOnePass(full.first(n), "cut at " + std::to_string(n));
}

TEST(ParallelDocumentRead, ReadsApartWhereItCanAndAgreesWithTheOnePassOnEveryInput)
{
    const QByteArray deep = R"("deep":)" + QByteArray(62, '[') + QByteArray(62, ']') + ",";
    const struct {
        const char* name;
        QByteArray json;
        bool readApart;  // the trips read on several threads are what the read gives
    } cases[] = {
        {"plain", document(list({trip("a"), trip("b"), trip("c"), trip("d"), trip("e")})), true},
        {"brackets, quotes and escapes in texts",
         document(list({trip("a", R"([{\"}]\\)"), trip("b", R"(\\\\\")"), trip("c", "\\u005d")})), true},
        {"white space around everything", document(" [ \n" + list({trip("a"), trip("b")}, " \t,\r\n ").mid(1) + " "), true},
        {"unknown keys with nested values in a trip",
         document(list({trip("a", "A", R"("x":{"trips":[1,{"y":"]"}]},)"), trip("b")})), true},
        {"a trip without a name", document(list({trip("a"), R"({"id":"b","status":"finished"})", trip("c")})), false},
        {"bad UTF-8 in a trip", document(list({trip("a"), trip("b", "\xC3\x28"), trip("c")})), false},
        {"a lone surrogate escape in a trip", document(list({trip("a"), trip("b", "\\uD800")})), false},
        {"nesting the document refuses but a trip alone would not", document(list({trip("a"), trip("b", "B", deep)})), false},
        {"two trip lists", document(list({trip("a"), trip("b")}), {}, R"(,"trips":[])"), false},
        {"garbage after the document", document(list({trip("a"), trip("b")})) + "x", false},
        {"a refusal after the list", document(list({trip("a"), trip("b")}), {}, R"(,"calibration":"high")"), false},
        {"an escaped key", document(list({trip("a"), trip("b")})).replace(R"("trips")", R"("tr\u0069ps")"), false},
        {"a trip list inside an unknown value first",
         document(list({trip("a"), trip("b")}), R"("other":{"trips":[{"id":1},{}]},)"), true},
        {"a number in the list", document("[" + trip("a") + ",1," + trip("b") + "]"), false},
        {"a trailing comma", document("[" + trip("a") + "," + trip("b") + ",]"), false},
        {"two commas", document("[" + trip("a") + ",," + trip("b") + "]"), false},
        {"no comma", document("[" + trip("a") + " " + trip("b") + "]"), false},
        {"a NUL inside a trip", document(list({trip("a"), trip("b", QByteArray("x\0y", 3))})), false},
        {"one trip", document(list({trip("a")})), false},
        {"no trips", document("[]"), false},
        {"null trips", document("null"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expectSameAsOnePass(c.json, c.name) > 1, c.readApart) << c.name;
}

TEST(ParallelDocumentRead, TextsThatLookLikeStructureAreFollowedWhereverTheyFall)
{
    // The scan looks at the bytes in blocks: each text is moved across every block boundary.
    for (const QByteArray& text : {QByteArray(R"([{\"}]\\)"), QByteArray(R"(\\\\\")"), QByteArray("]]}}\\u005d"), QByteArray("]}]}{[{[")}) {
        for (int pad = 0; pad < 70; ++pad) {
            const QByteArray json = document(list({trip("a"), trip("b", QByteArray(pad, 'x') + text), trip("c")}));
            EXPECT_EQ(expectSameAsOnePass(json, "pad " + std::to_string(pad)), 3) << pad;
        }
    }
}

TEST(ParallelDocumentRead, InTwoStepsTheRestFirstAndEachTripsKindWithoutItsPoints)
{
    const QByteArray route = trip("r").replace(R"("kind":"track")", R"("kind":"route")");
    const QByteArray json = document(list({trip("a"), route, trip("c").replace(R"("kind":"track")", R"("kind":"r\u006fute")")}),
                                     R"("targetId":"p",)", R"(,"selectedTripId":"r","calibration":12)");
    RecordJson::TripListSpan span;
    const auto rest = SkerryStore::decodeAllButTrips(json, span);
    ASSERT_TRUE(rest.ok());
    // The checks that need no trip are made (no place is "p"); those that do are left for later.
    EXPECT_FALSE(rest.value().targetId.has_value());
    EXPECT_EQ(rest.value().selectedTripId, QStringLiteral("r"));
    EXPECT_EQ(rest.value().calibration, 12.0);
    ASSERT_EQ(span.elements.size(), 3u);
    EXPECT_EQ(RecordJson::plainTripKind(json, span.elements[0]), QByteArrayView("track"));
    EXPECT_EQ(RecordJson::plainTripKind(json, span.elements[1]), QByteArrayView("route"));
    EXPECT_FALSE(RecordJson::plainTripKind(json, span.elements[2]).has_value());  // an escape
    const auto trips = RecordJson::decodeTrips(json, span, 2);
    ASSERT_TRUE(trips.ok());
    EXPECT_EQ(trips.value().at(2).kind, QStringLiteral("route"));

    // A kind after the points, none, or one that is no text.
    const QByteArray late = R"({"id":"l","segments":[[{"lat":1,"lon":2}]],"kind":"route"})";
    const QByteArray none = R"({"id":"n","segments":[]})";
    const QByteArray number = R"({"id":"x","kind":7})";
    const QByteArray odd = "[" + late + "," + none + "," + number + "]";
    const std::pair<qsizetype, qsizetype> whole{0, odd.size()};
    EXPECT_EQ(RecordJson::plainTripKind(odd, {1, 1 + late.size()}), QByteArrayView("route"));
    EXPECT_FALSE(RecordJson::plainTripKind(odd, {2 + late.size(), 2 + late.size() + none.size()}).has_value());
    EXPECT_FALSE(RecordJson::plainTripKind(odd, {odd.size() - 1 - number.size(), odd.size() - 1}).has_value());
    EXPECT_FALSE(RecordJson::plainTripKind(odd, whole).has_value());  // a list, not a trip
}

TEST(ParallelDocumentRead, InTwoStepsEachTripsBytesCanComeFromElsewhereThanTheInput)
{
    QByteArray trips = "[";
    for (int i = 0; i < 600; ++i)
        trips += (i ? "," : "") + trip("t" + QByteArray::number(i));
    const QByteArray json = document(trips + "]");
    RecordJson::TripListSpan span;
    ASSERT_TRUE(RecordJson::decodeAllButTrips(json, span).ok());
    const auto fromInput = RecordJson::decodeTrips(json, span, 3);
    ASSERT_TRUE(fromInput.ok());

    // Each element asked for once, on three threads, and read from what was given (the input's
    // own bytes blanked out).
    QByteArray blank = json;
    for (const auto& [begin, end] : span.elements)
        std::fill(blank.begin() + begin, blank.begin() + end, ' ');
    std::mutex lock;
    std::map<qsizetype, int> asked;
    std::set<std::thread::id> threads;
    const auto read = RecordJson::decodeTrips(blank, span, 3, {}, [&](qsizetype begin, qsizetype end, QByteArray& into) {
        {
            const std::lock_guard hold(lock);
            ++asked[begin];
            threads.insert(std::this_thread::get_id());
        }
        into = json.sliced(begin, end - begin);
        return true;
    });
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.value() == fromInput.value());
    EXPECT_EQ(asked.size(), span.elements.size());
    EXPECT_TRUE(std::all_of(asked.cbegin(), asked.cend(), [](const auto& a) { return a.second == 1; }));
    EXPECT_EQ(threads.size(), 3u);

    // Bytes that cannot be had, or come short: the input judges, as a whole.
    const RecordJson::ReadBytes failing[] = {
        [](qsizetype, qsizetype, QByteArray&) { return false; },
        [&](qsizetype begin, qsizetype end, QByteArray& into) {
            into = json.sliced(begin, end - begin - 1);
            return true;
        },
    };
    for (const RecordJson::ReadBytes& readBytes : failing) {
        const auto whole = RecordJson::decodeTrips(json, span, 3, {}, readBytes);
        ASSERT_TRUE(whole.ok());
        EXPECT_TRUE(whole.value() == fromInput.value());
        EXPECT_FALSE(RecordJson::decodeTrips(blank, span, 3, {}, readBytes).ok());
    }
}

TEST(ParallelDocumentRead, TheStoredDocumentKeepsItsLoadChecks)
{
    // A selected trip that names nothing is dropped, as by the one-pass read.
    const QByteArray json = document(list({trip("a"), trip("b")}), {}, R"(,"selectedTripId":"zz")");
    const auto read = SkerryStore::decode(json, 4);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().trips.size(), 2);
    EXPECT_FALSE(read.value().selectedTripId.has_value());
    EXPECT_TRUE(read.value() == SkerryStore::decode(json).value());
}

}  // namespace
