// The stored document: exact default text, the reading order's load checks, and encoding errors.
#include "model/SkerryStore.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The exact bytes encode() must give for a default store: fixed member order, no white space, and
// optional members such as targetId and calibration left out rather than written as null. The
// value of "north" is the text "true", not a JSON boolean.
const QByteArray defaultText =
    R"({"version":3,"prefs":{"language":"zh","theme":"system","units":"metric","pressure":"hPa",)"
    R"("coords":"DD","north":"true"},"places":[],"trips":[]})";
// Shared by the documents that document() builds. If decode() refused a value here, the readable
// cases would fail and the unreadable ones would pass for the wrong reason.
const char* prefsJson = R"({"language":"zh","theme":"system","units":"metric","pressure":"hPa","coords":"DD","north":"true"})";

// The id and status go in unescaped, so they must not hold quotes or backslashes. The one point
// has no elevation or time, which a document may leave out.
QByteArray trip(const char* id, const char* status)
{
    return QByteArray(R"({"id":")") + id + R"(","name":"W","status":")" + status
           + R"(","source":"recorded","kind":"track","importedFrom":"","segments":[[{"lat":1,"lon":2}]]})";
}

// A document with the default preferences and the given members after "version".
QByteArray document(const QByteArray& members, const char* version = "3")
{
    // The version is spliced in as raw JSON, so "\"3\"" makes it a text and "3.5" a fraction.
    // Empty members add no comma, which leaves a well-formed object with only version and prefs.
    return QByteArray(R"({"version":)") + version + R"(,"prefs":)" + prefsJson
           + (members.isEmpty() ? QByteArray() : "," + members) + "}";
}

// Overrides are name=value pairs split by ';', each value being raw JSON, so a text brings its own
// quotes: source="manual";mergedFromMSL=1840 replaces the source and adds a member. A value can
// hold neither ';' nor '='.
QByteArray anchor(const QByteArray& overrides = {})
{
    // A plausible GPS anchor; later duplicate keys are not allowed, so overrides replace by key.
    QList<std::pair<QByteArray, QByteArray>> fields = {
        {"lat", "46.5"}, {"lon", "9.8"}, {"geoidM", "48"}, {"altitudeMSL", "1852"}, {"accuracy", "10"}, {"timestamp", "800000000"}, {"pressureHPA", "812.6"}, {"source", "\"gps\""}};
    for (const QByteArray& o : overrides.split(';')) {
        // Splitting an empty text gives one empty piece, which has no value to read below.
        // Skipping it lets anchor() without arguments return the plain anchor.
        if (o.isEmpty())
            continue;
        const QList<QByteArray> kv = o.split('=');
        bool replaced = false;
        for (auto& f : fields)
            if (f.first == kv[0]) {
                f.second = kv[1];
                replaced = true;
            }
        // Names that are not among the defaults, such as mergedFromMSL, go at the end.
        if (!replaced)
            fields.append({kv[0], kv[1]});
    }
    // Runs after all overrides are applied: the marker leaves the member out of the text
    // altogether, which is not the same as giving it as null.
    fields.removeIf([](const auto& f) { return f.second == "<absent>"; });
    QByteArray out = "{";
    // Only the opening brace is there before the first member, so a size above 1 means that a
    // comma is due.
    for (const auto& [k, v] : fields)
        out += (out.size() > 1 ? "," : "") + ('"' + k + "\":" + v);
    return out + "}";
}

// For documents that must be readable. A failure is recorded without ending the test, since ASSERT
// macros need a function returning void; the caller then goes on with a default store.
SkerryStore decoded(const QByteArray& json)
{
    const auto result = SkerryStore::decode(json);
    EXPECT_TRUE(result.ok()) << json.constData() << "\n  -> "
                             << (result ? "" : result.error().message.toStdString());
    return result ? result.value() : SkerryStore{};
}

}  // namespace

TEST(SkerryStore, DefaultDocumentText)
{
    const auto bytes = SkerryStore::encode(SkerryStore{});
    ASSERT_TRUE(bytes.ok());
    // Comparing bytes also pins the member order and the spacing, which comparing decoded stores
    // would not notice.
    EXPECT_EQ(bytes.value(), defaultText);
    EXPECT_EQ(decoded(defaultText), SkerryStore{});
    EXPECT_EQ(SkerryStore{}.prefs, QSPreferences::defaults());
}

// Trips may be absent or null and then read as an empty list, while version, prefs and places must
// be there with the right type.
TEST(SkerryStore, RequiredAndOptionalMembers)
{
    EXPECT_TRUE(decoded(document(R"("places":[])")).trips.isEmpty());
    EXPECT_TRUE(decoded(document(R"("places":[],"trips":null)")).trips.isEmpty());
    // Each document departs from a readable one in a single respect. 9223372036854775808 is 2^63,
    // one more than a qint64 can hold, and the unknown status comes after a good trip, so checking
    // only the first trip would miss it.
    const struct {
        const char* what;
        QByteArray json;
    } unreadable[] = {
        {"no places", document({})},
        {"no prefs", R"({"version":3,"places":[]})"},
        {"no version", QByteArray(R"({"prefs":)") + prefsJson + R"(,"places":[]})"},
        {"version as text", document(R"("places":[])", "\"3\"")},
        {"fractional version", document(R"("places":[])", "3.5")},
        {"version beyond 64 bits", document(R"("places":[])", "9223372036854775808")},
        {"places null", document(R"("places":null)")},
        {"trips as object", document(R"("places":[],"trips":{})")},
        {"targetId as number", document(R"("places":[],"targetId":1)")},
        {"calibration as text", document(R"("places":[],"calibration":"100")")},
        {"unknown units", QByteArray(R"({"version":3,"prefs":{"language":"zh","theme":"system","units":"nautical",)"
                                     R"("pressure":"hPa","coords":"DD","north":"true"},"places":[]})")},
        {"unknown status in the last trip",
         document(R"("places":[],"trips":[)" + trip("a", "active") + "," + trip("b", "paused") + "]")},
        {"anchor without source", document(R"("places":[],"gpsAnchor":)" + anchor("source=<absent>"))},
        {"anchor with a text number", document(R"("places":[],"gpsAnchor":)" + anchor("lat=\"46.5\""))},
    };
    for (const auto& c : unreadable) {
        const auto result = SkerryStore::decode(c.json);
        EXPECT_FALSE(result.ok()) << c.what;
        // A result holds an error only when decoding failed, so the message is read under this
        // check.
        if (!result) {
            EXPECT_FALSE(result.error().message.isEmpty()) << c.what;
        }
    }
}

// A version above the current 3 is neither refused nor rewritten, and 3.0 counts as the whole
// number 3, whereas 3.5 makes a document unreadable.
TEST(SkerryStore, VersionIsKeptFromTheFirstOn)
{
    for (const char* v : {"1", "3", "99", "3.0"}) {
        const SkerryStore s = decoded(document(R"("places":[])", v));
        EXPECT_EQ(s.version, qint64(std::stod(v))) << v;
    }
}

// Values no document of the app can hold: the document is unreadable, as with any other bad
// value, so that it is kept aside and nothing off the earth is shown as a real position.
TEST(SkerryStore, ValuesNoDocumentCanHoldMakeItUnreadable)
{
    // Coordinates are passed as text, so the document holds exactly the digits written in the
    // case.
    const auto place = [](const char* lat, const char* lon) {
        return QByteArray(R"("places":[{"id":"p1","name":"P","lat":)") + lat + R"(,"lon":)" + lon + R"(,"source":"user"}])";
    };
    // The first point is good and the tested one comes second, so a check of only the first point
    // of a segment would fail here.
    const auto point = [](const char* lat, const char* lon) {
        return QByteArray(R"("places":[],"trips":[{"id":"t1","name":"W","status":"finished","source":"recorded","kind":"track",)")
               + R"("importedFrom":"","segments":[[{"lat":1,"lon":2},{"lat":)" + lat + R"(,"lon":)" + lon + "}]]}]";
    };
    // The limits themselves are allowed: latitude 90 and longitude 180 of either sign are
    // readable, and -90.000001 is not. The lowest version is 1, so 0, -0 and -1 are all refused.
    const struct {
        const char* what;
        QByteArray json;
        bool readable;
    } cases[] = {
        {"a place at latitude 246.51", document(place("246.51", "9.84")), false},
        {"a place at latitude -90.000001", document(place("-90.000001", "9.84")), false},
        {"a place at longitude 200", document(place("46.5", "200")), false},
        {"a place at longitude -180.5", document(place("46.5", "-180.5")), false},
        {"a point at latitude 91", document(point("91", "2")), false},
        {"a point at longitude 200", document(point("46.5", "200")), false},
        {"version 0", document(R"("places":[])", "0"), false},
        {"version -1", document(R"("places":[])", "-1"), false},
        {"version -0", document(R"("places":[])", "-0"), false},
        {"a place at the poles' limits", document(place("-90", "180")), true},
        {"a point at the poles' limits", document(point("90", "-180")), true},
        {"version 1", document(R"("places":[])", "1"), true},
    };
    for (const auto& c : cases) {
        const auto result = SkerryStore::decode(c.json);
        EXPECT_EQ(result.ok(), c.readable) << c.what;
        if (!result) {
            EXPECT_FALSE(result.error().message.isEmpty()) << c.what;
        }
        // The trips read after the rest (as at start-up) are judged alike.
        RecordJson::TripListSpan span;
        // This call fills the span with where the trips lie in c.json, so it must come before
        // decodeTrips(), which is given the same text.
        const auto rest = SkerryStore::decodeAllButTrips(c.json, span);
        // Documents without trips leave no elements to decode, so the check below bears on the
        // point cases.
        if (rest && !span.elements.empty()) {
            EXPECT_EQ(RecordJson::decodeTrips(c.json, span, 2).ok(), c.readable) << c.what;
        }
    }
}

// A calibration outside -500 to 9000, both ends included, is dropped but leaves the document
// readable, unlike a coordinate out of range. Comparing optionals keeps a stored 0 apart from no
// value.
TEST(SkerryStore, CalibrationRange)
{
    const struct {
        const char* json;
        std::optional<double> kept;
    } cases[] = {
        {"9000", 9000.0},
        {"-500", -500.0},
        {"1842.5", 1842.5},
        {"0", 0.0},
        {"9000.5", std::nullopt},
        {"-500.5", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decoded(document(QByteArray(R"("places":[],"calibration":)") + c.json)).calibration, c.kept)
            << c.json;
}

// An id that names no stored place is cleared on load, and the places themselves stay.
TEST(SkerryStore, DanglingIdsAreDropped)
{
    const QByteArray places = R"("places":[{"id":"p1","name":"Hut","lat":1,"lon":2,"source":"recorded"}])";
    const SkerryStore kept = decoded(document(places + R"(,"targetId":"p1")"));
    EXPECT_EQ(kept.targetId, u"p1"_s);
    const SkerryStore dropped = decoded(document(places + R"(,"targetId":"p2")"));
    EXPECT_FALSE(dropped.targetId);
    EXPECT_EQ(dropped.places.size(), 1);

    // The id matches by canonical equivalence, like every text.
    const QByteArray accented = R"("places":[{"id":"caf\u00e9","name":"C","lat":1,"lon":2,"source":"x"}])";
    EXPECT_TRUE(decoded(document(accented + R"(,"targetId":"cafe\u0301")")).targetId);
}

// The id needs a trip that both carries it and is active. In the third case the finished trip with
// the same id comes first, so a search that stopped at the first matching id would wrongly drop
// it.
TEST(SkerryStore, ActiveTripIdMustNameAnActiveTrip)
{
    const struct {
        const char* what;
        QByteArray trips;
        const char* id;
        bool kept;
    } cases[] = {
        {"active", trip("t1", "active"), "t1", true},
        {"finished", trip("t1", "finished"), "t1", false},
        {"finished then active, same id", trip("t1", "finished") + "," + trip("t1", "active"), "t1", true},
        {"active under another id", trip("t2", "active"), "t1", false},
    };
    for (const auto& c : cases) {
        const SkerryStore s = decoded(document(
            R"("places":[],"trips":[)" + c.trips + R"(],"activeTripId":")" + c.id + "\""));
        EXPECT_EQ(s.activeTripId.has_value(), c.kept) << c.what;
    }
}

// Unlike activeTripId, this id only needs a trip that exists, whatever its status.
TEST(SkerryStore, SelectedTripIdMayNameAFinishedTrip)
{
    const QByteArray trips = R"("places":[],"trips":[)" + trip("t1", "finished") + "]";
    EXPECT_EQ(decoded(document(trips + R"(,"selectedTripId":"t1")")).selectedTripId, u"t1"_s);
    EXPECT_FALSE(decoded(document(trips + R"(,"selectedTripId":"t9")")).selectedTripId);
}

// An anchor that is well formed but out of range is dropped alone, whereas one lacking its source
// or holding a text for a number makes the whole document unreadable. The calibration beside it
// shows that the other members survive.
TEST(SkerryStore, ImplausibleAnchorIsDroppedAndTheRestStays)
{
    const struct {
        const char* what;
        QByteArray overrides;
        bool kept;
    } cases[] = {
        {"plausible", "", true},
        {"accuracy 50", "accuracy=50", true},
        {"accuracy 50.01", "accuracy=50.01", false},
        {"source in upper case", "source=\"GPS\"", false},
        {"manual source", "source=\"manual\"", true},
        {"no pressures", "pressureHPA=<absent>", true},
        {"merged values", "source=\"manual\";mergedFromMSL=1840;mergedFromPressureHPA=813", true},
        {"merged pressure out of range", "mergedFromPressureHPA=1200.5", false},
        // 2099-12-31T23:59:59Z and 2100-01-01T00:00:00Z, as seconds since 2001-01-01.
        {"just before 2100", "timestamp=3124137599", true},
        {"2100", "timestamp=3124137600", false},
        {"far past", "timestamp=-1e12", true},
    };
    for (const auto& c : cases) {
        const SkerryStore s = decoded(document(R"("places":[],"calibration":12,"gpsAnchor":)" + anchor(c.overrides)));
        EXPECT_EQ(s.gpsAnchor.has_value(), c.kept) << c.what;
        EXPECT_EQ(s.calibration, 12.0) << c.what;
    }
}

// Calls the check directly, since JSON has no way to write the NaN and infinite values tried here.
TEST(SkerryStore, AnchorPlausibility)
{
    const ElevationAnchor good{46.5, 9.8, 48, 1852, 10, Instant::fromReferenceSeconds(8e8), 812.6,
                               "gps", std::nullopt, std::nullopt};
    // Stops the test if the starting anchor is not plausible, as each case expecting false would
    // then pass without its change mattering.
    ASSERT_TRUE(isPlausibleAnchor(good));
    // Range ends are allowed, often tried with the opposite sign to the one just beyond.
    // 4102444800 is the start of 2100 counted from 1970; less the 978307200 seconds from 1970 to
    // 2001 it is the 3124137600 of the test above.
    const struct {
        const char* what;
        void (*change)(ElevationAnchor&);
        bool plausible;
    } cases[] = {
        {"lat 90", [](ElevationAnchor& a) { a.lat = -90; }, true},
        {"lat beyond 90", [](ElevationAnchor& a) { a.lat = 90.000001; }, false},
        {"lat NaN", [](ElevationAnchor& a) { a.lat = NAN; }, false},
        {"lon 180", [](ElevationAnchor& a) { a.lon = 180; }, true},
        {"lon beyond 180", [](ElevationAnchor& a) { a.lon = -180.5; }, false},
        {"geoid 200", [](ElevationAnchor& a) { a.geoidM = -200; }, true},
        {"geoid beyond 200", [](ElevationAnchor& a) { a.geoidM = 200.1; }, false},
        {"altitude -500", [](ElevationAnchor& a) { a.altitudeMSL = -500; }, true},
        {"altitude above 9000", [](ElevationAnchor& a) { a.altitudeMSL = 9000.01; }, false},
        {"altitude infinite", [](ElevationAnchor& a) { a.altitudeMSL = INFINITY; }, false},
        {"accuracy -0", [](ElevationAnchor& a) { a.accuracy = -0.0; }, true},
        {"accuracy negative", [](ElevationAnchor& a) { a.accuracy = -0.01; }, false},
        {"pressure 300", [](ElevationAnchor& a) { a.pressureHPA = 300; }, true},
        {"pressure 1200.01", [](ElevationAnchor& a) { a.pressureHPA = 1200.01; }, false},
        {"pressure NaN", [](ElevationAnchor& a) { a.pressureHPA = NAN; }, false},
        {"merged pressure 299", [](ElevationAnchor& a) { a.mergedFromPressureHPA = 299; }, false},
        {"merged elevation 9000", [](ElevationAnchor& a) { a.mergedFromMSL = 9000; }, true},
        {"merged elevation -501", [](ElevationAnchor& a) { a.mergedFromMSL = -501; }, false},
        {"timestamp NaN", [](ElevationAnchor& a) { a.timestamp = Instant::fromSecondsSince1970(NAN); }, false},
        {"timestamp 2100", [](ElevationAnchor& a) { a.timestamp = Instant::fromSecondsSince1970(4102444800.0); }, false},
        {"source empty", [](ElevationAnchor& a) { a.source = ""; }, false},
        {"source with space", [](ElevationAnchor& a) { a.source = "gps "; }, false},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that only one change is judged at a time.
        ElevationAnchor a = good;
        c.change(a);
        EXPECT_EQ(isPlausibleAnchor(a), c.plausible) << c.what;
    }
}

// Matching heeds case, and an empty list matches nothing.
TEST(SkerryStore, IsOneOf)
{
    EXPECT_TRUE(isOneOf("gps", {u"gps", u"manual"}));
    EXPECT_FALSE(isOneOf("GPS", {u"gps", u"manual"}));
    EXPECT_FALSE(isOneOf("gps", {}));
    EXPECT_TRUE(isOneOf(u"cafe\u0301"_s, {u"x", u"caf\u00e9"}));
}

TEST(SkerryStore, RoundTripIsExact)
{
    SkerryStore s;
    // Encoding writes the version the store holds, not the current one, or the comparison below
    // would fail.
    s.version = 99;
    s.prefs = QSPreferences{Lang::en, QSTheme::red, QSUnits::imperial, QSPressure::mmHg, QSCoords::DMS,
                            QSNorth::magnetic, true, false};
    s.places = {QSPlace{"p1", u"\u5c71\u5c4b"_s, 46.497, 9.841, 1842.3, "starter"},
                QSPlace{"p2", "Lake", -33.1, 151.2, std::nullopt, "imported"}};
    // This id and the two trip ids must name entries of this store, the active one an active trip;
    // otherwise decoding would drop them and the stores would differ.
    s.targetId = "p2";
    // Covers a point without elevation or time, a negative zero longitude and an empty second
    // segment, none of which may be lost or merged.
    s.trips = {QSTrip{"t1", "Walk", QSTripStatus::active, "recorded", "track", "", {{QSTripPoint{1.1, 2.2, 3.3, "2026-09-05T09:00:00Z"}, QSTripPoint{0.1, -0.0, {}, {}}}, {}}, "2026-09-05T09:00:00Z", std::nullopt}};
    s.activeTripId = "t1";
    s.selectedTripId = "t1";
    s.calibration = -12.5;
    // A quarter of a second is exact in binary, so the timestamp can be compared and written
    // without rounding.
    s.gpsAnchor = ElevationAnchor{46.5, 9.8, 48, 1852, 10, Instant::fromReferenceSeconds(800000000.25),
                                  812.6, "manual", 1850, 813.1};
    const auto first = SkerryStore::encode(s);
    ASSERT_TRUE(first.ok());
    const SkerryStore back = decoded(first.value());
    EXPECT_EQ(back, s);
    const auto second = SkerryStore::encode(back);
    ASSERT_TRUE(second.ok());
    // Negative zero compares equal to zero, so the comparison of stores cannot see a sign lost in
    // decoding; the second encoding can show it.
    EXPECT_EQ(second.value(), first.value());
    EXPECT_TRUE(first.value().contains(R"("timestamp":800000000.25)"));
}

// JSON has no form for NaN or infinity, so encode() must fail as a whole, however deep the number
// sits. A default store encodes, so each failure comes from the one change made.
TEST(SkerryStore, NonFiniteNumbersFailToEncode)
{
    const struct {
        const char* what;
        void (*change)(SkerryStore&);
    } cases[] = {
        {"calibration NaN", [](SkerryStore& s) { s.calibration = NAN; }},
        {"place latitude infinite", [](SkerryStore& s) { s.places.append(QSPlace{"p", "P", INFINITY, 0, {}, "x"}); }},
        {"point elevation infinite", [](SkerryStore& s) {
             s.trips.append(QSTrip{"t", "T", QSTripStatus::active, "x", "track", "", {{QSTripPoint{0, 0, INFINITY, {}}}}, {}, {}});
         }},
        {"anchor timestamp NaN", [](SkerryStore& s) {
             s.gpsAnchor = ElevationAnchor{0, 0, 0, 0, 0, Instant::fromSecondsSince1970(NAN), {}, "gps", {}, {}};
         }},
    };
    for (const auto& c : cases) {
        SkerryStore s;
        c.change(s);
        const auto result = SkerryStore::encode(s);
        EXPECT_FALSE(result.ok()) << c.what;
    }
}

TEST(SkerryStore, CopyingSharesThePoints)
{
    SkerryStore s;
    s.trips.append(QSTrip{"t", "T", QSTripStatus::active, "x", "track", "", {QSSegment(1000, QSTripPoint{1, 2, 3, "2026-09-05T09:00:00Z"})}, {}, {}});
    const SkerryStore snapshot = s;
    // Must come before the next check: the non-const [] there can detach the trip list of s, after
    // which the two lists would no longer be one storage.
    EXPECT_EQ(snapshot.trips.constData(), s.trips.constData());
    // Even with the outer lists detached, the last of the 1000 points is still at the same address
    // in both, so copying a trip does not copy its points.
    EXPECT_EQ(&snapshot.trips[0].segments[0].at(999), &s.trips[0].segments[0].at(999));

    // Changing the original afterwards does not reach the snapshot.
    s.trips[0].segments[0][0].lat = 50;
    // The write above goes through non-const access at every level, which gives s its own storage
    // for the changed point and leaves the snapshot's latitude at 1.
    EXPECT_EQ(snapshot.trips[0].segments[0][0].lat, 1.0);
}
