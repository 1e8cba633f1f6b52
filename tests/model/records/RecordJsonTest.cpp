// The JSON form of the records: what is written, and which inputs read or are refused.
#include "model/RecordJson.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// One row of a reading table. The flag says whether the input decodes at all, not which error it
// gives; the label and the input go into the failure message.
struct Case {
    const char* what;
    const char* json;
    bool readable;
};

// Decodes each row as an R and compares success with the expected flag. EXPECT rather than ASSERT
// lets the later rows run after a mismatch, and the decoder's own message is added when it refused
// the input. The view takes its length from the terminating NUL, so a row cannot hold a NUL byte.
template <typename R>
void expectReadability(const std::initializer_list<Case>& cases)
{
    for (const Case& c : cases) {
        const auto result = RecordJson::decode<R>(QByteArrayView(c.json));
        EXPECT_EQ(result.ok(), c.readable) << c.what << ": " << c.json
                                           << (result ? "" : "  -> " + result.error().message.toStdString());
    }
}

// Gives the written bytes, or an empty array after a recorded failure, so that a caller's
// comparison fails too instead of taking a value from an error. ASSERT cannot be used here, as it
// returns without a value.
QByteArray encoded(const auto& record)
{
    const auto result = RecordJson::encode(record);
    EXPECT_TRUE(result.ok());
    return result ? result.value() : QByteArray();
}

}  // namespace

TEST(RecordJson, PointReadingRules)
{
    // Latitude and longitude are required and refuse null; elevation and time may be missing or
    // null but not of another type. Keys the record does not know are skipped whatever they hold,
    // even when repeated, while a repeated known key is refused because it would leave two
    // candidate values.
    expectReadability<QSTripPoint>({
        {"required only", R"({"lat":46.5,"lon":9})", true},
        {"all fields, any order", R"({"time":"2026-09-05T09:00:00Z","ele":1842.5,"lon":9,"lat":46.5})", true},
        {"optional null", R"({"lat":1,"lon":2,"ele":null,"time":null})", true},
        {"unknown keys of every type", R"({"lat":1,"lon":2,"x":{"y":[1,{"z":null}],"w":"t"},"v":[[]],"u":true})", true},
        {"exponent forms", R"({"lat":1E1,"lon":-2.5e-3})", true},
        {"missing required", R"({"lat":1})", false},
        {"required null", R"({"lat":null,"lon":2})", false},
        {"required as text", R"({"lat":"1","lon":2})", false},
        {"required as Boolean", R"({"lat":true,"lon":2})", false},
        {"optional of wrong type", R"({"lat":1,"lon":2,"ele":"high"})", false},
        {"time as number", R"({"lat":1,"lon":2,"time":5})", false},
        {"ele as object", R"({"lat":1,"lon":2,"ele":{}})", false},
        {"known key twice", R"({"lat":1,"lon":2,"lat":3})", false},
        {"unknown key twice", R"({"lat":1,"lon":2,"x":1,"x":2})", true},
        {"beyond double range", R"({"lat":1e400,"lon":2})", false},
        {"not an object", R"([1,2])", false},
        {"two values", R"({"lat":1,"lon":2}{"lat":1,"lon":2})", false},
        {"trailing white space", "{\"lat\":1,\"lon\":2} \n", true},
    });
}

TEST(RecordJson, OptionalNullReadsAsAbsent)
{
    const auto place = RecordJson::decode<QSPlace>(
        R"({"id":"p","name":"Hut","lat":1,"lon":2,"ele":null,"source":"recorded"})");
    ASSERT_TRUE(place.ok());
    // The null elevation must come out as no value; reading it as 0 would turn an unknown height
    // into sea level.
    EXPECT_FALSE(place.value().ele.has_value());

    const auto point = RecordJson::decode<QSTripPoint>(R"({"lat":1,"lon":2,"time":null})");
    ASSERT_TRUE(point.ok());
    EXPECT_FALSE(point.value().time.has_value());
}

TEST(RecordJson, PlaceReadingRules)
{
    // The source is open text, so an unfamiliar word such as "elsewhere" reads, but the key itself
    // must be there. Identifiers are not converted from numbers.
    expectReadability<QSPlace>({
        {"complete", R"({"id":"p","name":"Hut","lat":1,"lon":2,"ele":3,"source":"starter"})", true},
        {"open source text kept", R"({"id":"p","name":"Hut","lat":1,"lon":2,"source":"elsewhere"})", true},
        {"missing source", R"({"id":"p","name":"Hut","lat":1,"lon":2})", false},
        {"numeric id", R"({"id":7,"name":"Hut","lat":1,"lon":2,"source":"x"})", false},
        {"name null", R"({"id":"p","name":null,"lat":1,"lon":2,"source":"x"})", false},
    });
}

TEST(RecordJson, TripReadingRules)
{
    // These keys are valid and the same in each row, so a refusal can only come from what the row
    // adds: the status, importedFrom and the segments.
    const char* base = R"("id":"t","name":"Walk","source":"recorded","kind":"track")";
    const auto trip = [&](const char* rest) { return QByteArray("{") + base + "," + rest + "}"; };
    // Holds the input as a QByteArray because the rows are put together at run time; a plain
    // pointer into such a temporary would dangle.
    struct TripCase {
        const char* what;
        QByteArray json;
        bool readable;
    };
    // Segments are a list of runs and each run a list of points, so the depth must match exactly:
    // [[]] is one empty run and reads, [{...}] lacks the run level, and [[[]]] puts a list where a
    // point belongs. One bad point refuses the whole trip rather than being left out.
    const TripCase cases[] = {
        {"finished", trip(R"("status":"finished","importedFrom":"","segments":[])"), true},
        {"active", trip(R"("status":"active","importedFrom":"","segments":[[]])"), true},
        {"unknown status", trip(R"("status":"paused","importedFrom":"","segments":[])"), false},
        {"status in other case", trip(R"("status":"Active","importedFrom":"","segments":[])"), false},
        {"missing importedFrom", trip(R"("status":"active","segments":[])"), false},
        {"optional times null", trip(R"("status":"active","importedFrom":"","segments":[],"startedAt":null,"endedAt":null)"), true},
        {"segments null", trip(R"("status":"active","importedFrom":"","segments":null)"), false},
        {"points not in runs", trip(R"("status":"active","importedFrom":"","segments":[{"lat":1,"lon":2}])"), false},
        {"number as point", trip(R"("status":"active","importedFrom":"","segments":[[1]])"), false},
        {"runs nested too far", trip(R"("status":"active","importedFrom":"","segments":[[[]]])"), false},
        {"bad point spoils the trip", trip(R"("status":"active","importedFrom":"","segments":[[{"lat":1,"lon":2},{"lat":1}]])"), false},
        {"segments as object", trip(R"("status":"active","importedFrom":"","segments":{})"), false},
    };
    for (const TripCase& c : cases)
        EXPECT_EQ(RecordJson::decode<QSTrip>(c.json).ok(), c.readable) << c.what << ": " << c.json.constData();
}

TEST(RecordJson, PreferencesReadEnumerationsByExactRawText)
{
    // Builds preferences with the fields under test filled in. The extra text goes in after the
    // closing quote of "north", so it has to bring its own leading comma.
    const auto prefs = [](const char* north, const char* units, const char* extra = "") {
        return QByteArray(R"({"language":"en","theme":"red","units":")") + units
               + R"(","pressure":"inHg","coords":"DMS","north":")" + north + "\"" + extra + "}";
    };
    const auto read = RecordJson::decode<QSPreferences>(prefs("true", "imperial", R"(,"showSampleData":false)"));
    ASSERT_TRUE(read.ok());
    // The last two fields are optional flags: showSampleData was given as false and must stay
    // apart from absent, which is what starterContentSeeded is here.
    const QSPreferences expected{Lang::en, QSTheme::red, QSUnits::imperial, QSPressure::inHg,
                                 QSCoords::DMS, QSNorth::trueNorth, false, std::nullopt};
    EXPECT_EQ(read.value(), expected);

    EXPECT_TRUE(RecordJson::decode<QSPreferences>(prefs("magnetic", "metric")).ok());
    // The stored text for QSNorth::trueNorth is "true"; the enumerator's C++ name is not accepted
    // in its place.
    EXPECT_FALSE(RecordJson::decode<QSPreferences>(prefs("trueNorth", "metric")).ok());
    EXPECT_FALSE(RecordJson::decode<QSPreferences>(prefs("true", "nautical")).ok());
    EXPECT_FALSE(RecordJson::decode<QSPreferences>(prefs("true", "Metric")).ok());
    EXPECT_FALSE(RecordJson::decode<QSPreferences>(prefs("true", "metric", R"(,"showSampleData":"yes")")).ok());
    // A flag must be a JSON Boolean: 1 does not count as true, just as "yes" does not in the check
    // above.
    EXPECT_FALSE(RecordJson::decode<QSPreferences>(prefs("true", "metric", R"(,"starterContentSeeded":1)")).ok());
    EXPECT_FALSE(RecordJson::decode<QSPreferences>(R"({"language":"zh"})").ok());
}

TEST(RecordJson, WritesKeysInFieldOrderAndOmitsAbsentOptionals)
{
    // The comparison is byte for byte, so it also pins the compact form: no white space, and a
    // whole number such as 9 without a decimal point.
    EXPECT_EQ(encoded(QSTripPoint{46.5, 9, {}, {}}), R"({"lat":46.5,"lon":9})");
    EXPECT_EQ(encoded(QSTripPoint{46.5, 9, 1842.25, "2026-09-05T09:00:00Z"}),
              R"({"lat":46.5,"lon":9,"ele":1842.25,"time":"2026-09-05T09:00:00Z"})");
    EXPECT_EQ(encoded(QSPlace{"p1", u"Cab\u00e0na \"Nord\""_s, 1, 2, {}, "imported"}),
              QByteArray(R"({"id":"p1","name":"Cab)") + "\xc3\xa0" + R"(na \"Nord\"","lat":1,"lon":2,"source":"imported"})");
    // One run with a point, then an empty one. The empty run must be written as [] to keep the
    // shape of the trip, whereas the absent end time leaves no key behind.
    const QSTrip trip{"t", "Walk", QSTripStatus::finished, "imported", "route", "a.gpx", {{QSTripPoint{1, 2, {}, {}}}, {}}, "2026-09-05T09:00:00Z", std::nullopt};
    EXPECT_EQ(encoded(trip),
              R"({"id":"t","name":"Walk","status":"finished","source":"imported","kind":"route",)"
              R"("importedFrom":"a.gpx","segments":[[{"lat":1,"lon":2}],[]],"startedAt":"2026-09-05T09:00:00Z"})");
    // The mirror of the reading test: here showSampleData is absent and its key omitted, while
    // starterContentSeeded is set and written.
    const QSPreferences prefs{Lang::en, QSTheme::dark, QSUnits::metric, QSPressure::mmHg, QSCoords::DDM,
                              QSNorth::magnetic, std::nullopt, true};
    EXPECT_EQ(encoded(prefs),
              R"({"language":"en","theme":"dark","units":"metric","pressure":"mmHg","coords":"DDM",)"
              R"("north":"magnetic","starterContentSeeded":true})");
}

TEST(RecordJson, ExtraKeyIsReadAndNotWrittenBack)
{
    const QByteArray json = R"({"id":"t","name":"Walk","status":"active","source":"recorded","kind":"track",)"
                            R"("importedFrom":"","segments":[],"colour":"red"})";
    const auto trip = RecordJson::decode<QSTrip>(json);
    ASSERT_TRUE(trip.ok());
    // The record has no place for an unknown key, so reading and writing a trip drops it.
    EXPECT_FALSE(encoded(trip.value()).contains("colour"));
}

TEST(RecordJson, NumbersReadBackBitForBit)
{
    // Values where a writer with too few digits or a careless reader slips: fractions without an
    // exact binary form, negative zero, the smallest subnormal and normal doubles and the largest
    // double. The last literal is 2^53 + 1, which no double can hold, so the value tested is
    // 9007199254740992.
    const double values[] = {0.1, 1.0 / 3.0, -0.0, 46.497, 9.841, 123456789.123456789, 5e-324,
                             std::numeric_limits<double>::max(), 2.2250738585072014e-308, 1e22, -1e-7,
                             9007199254740993.0};
    for (double v : values) {
        // A position off the earth is unreadable: the larger values go in the elevation only.
        const double onEarth = std::abs(v) <= 90 ? v : 0.5;
        // For 46.497 the point is 46.497, -46.497 with elevation 46.497; for 1e22 it is 0.5, -0.5
        // with elevation 1e22.
        const auto back = RecordJson::decode<QSTripPoint>(encoded(QSTripPoint{onEarth, -onEarth, v, {}}));
        ASSERT_TRUE(back.ok()) << v;
        // Comparing bits instead of values is what catches a lost sign on zero, since -0.0 == 0.0
        // holds.
        EXPECT_EQ(std::bit_cast<quint64>(back.value().lat), std::bit_cast<quint64>(onEarth)) << v;
        EXPECT_EQ(std::bit_cast<quint64>(back.value().lon), std::bit_cast<quint64>(-onEarth)) << v;
        EXPECT_EQ(std::bit_cast<quint64>(*back.value().ele), std::bit_cast<quint64>(v)) << v;
    }
}

TEST(RecordJson, NumbersBeyondTheDoubleRange)
{
    // Too small a number reads as zero with its sign kept; too large a one is refused. The
    // smallest double is about 4.94e-324, so 2e-324 is below half of it and rounds to 0, while
    // 3e-324 is above half and rounds up to it. 0.001e400 is 1e397, still out of range. The
    // 20-digit exponents do not fit in 64 bits, so they must not wrap round while being parsed.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"1000e-1000", 0.0},
        {"2e-324", 0.0},
        {"0.00000000000000000000000000000000000000000000000001e-300", 0.0},
        {"3e-324", 5e-324},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"0.001e400", std::nullopt},
        {"1e99999999999999999999", std::nullopt},
        {"1e-99999999999999999999", 0.0},
    };
    for (const auto& c : cases) {
        const auto read = RecordJson::decode<QSTripPoint>(QByteArray(R"({"lon":0,"lat":)") + c.text + "}");
        ASSERT_EQ(read.ok(), c.value.has_value()) << c.text;
        if (c.value) {
            // The bits are compared so that "-1e-400" has to give -0.0 and not plain zero.
            EXPECT_EQ(std::bit_cast<quint64>(read.value().lat), std::bit_cast<quint64>(*c.value)) << c.text;
        }
    }
}

TEST(RecordJson, NonFiniteNumbersAreNotWritten)
{
    // JSON has no spelling for NaN or infinity, so encoding has to fail with a message rather than
    // write something no reader would take.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const QSTripPoint& p : {QSTripPoint{nan, 0, {}, {}}, QSTripPoint{0, -inf, {}, {}},
                                 QSTripPoint{0, 0, inf, {}}}) {
        const auto result = RecordJson::encode(p);
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.error().message.isEmpty());
    }
    // The infinite elevation sits in the second point of a run: a failure that deep must reach the
    // top and refuse the whole trip.
    const QSTrip trip{"t", "Walk", QSTripStatus::active, "recorded", "track", "", {{QSTripPoint{1, 2, {}, {}}, QSTripPoint{1, 2, -inf, {}}}}, {}, {}};
    EXPECT_FALSE(RecordJson::encode(trip).ok());
    // An elevation has no NaN form: it reads as absent and is left out.
    EXPECT_EQ(encoded(QSTripPoint{1, 2, nan, {}}), R"({"lat":1,"lon":2})");
}

TEST(RecordJson, TextsSurviveEscapesAndNonAsciiCharacters)
{
    // Mixes characters that need different treatment: Chinese, a quote, a backslash, a slash, line
    // and tab breaks, the control character U+0001 that JSON allows only as an escape, and a
    // character beyond U+FFFF that takes two UTF-16 code units.
    const QString name = u"\u5c71\u5c4b \"\\/\n\t\u0001 \U0001F3D4 caf\u00e9"_s;
    const QSPlace place{"id", name, 1, 2, {}, "recorded"};
    const auto back = RecordJson::decode<QSPlace>(encoded(place));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().name, name);  // code units, not just canonical equivalence
    // Escaped forms read as the characters they stand for, a surrogate pair included.
    const auto escaped = RecordJson::decode<QSPlace>(
        R"({"id":"\u0041","name":"\ud83c\udfd4","lat":1,"lon":2,"source":"x"})");
    ASSERT_TRUE(escaped.ok());
    EXPECT_EQ(escaped.value().id, "A");
    // The pair joins into one character: 0x10000 + (0xD83C - 0xD800) * 0x400 + (0xDFD4 - 0xDC00) =
    // 0x1F3D4.
    EXPECT_EQ(escaped.value().name, u"\U0001F3D4"_s);
}

// A point's time is held as digit fields when it can be: whatever the text, it is written back
// exactly as it was read, and an escaped one as the characters it stands for.
TEST(RecordJson, PointTimesAreWrittenBackAsRead)
{
    struct Case {
        const char* time;     // as in the input
        const char* written;  // as written back
    };
    const Case cases[] = {
        {"2026-09-05T09:00:00Z", "2026-09-05T09:00:00Z"},
        {"2026-09-05T09:00:00.120+02:00", "2026-09-05T09:00:00.120+02:00"},
        {"2026-09-05T09:00:00.1234567890-0130", "2026-09-05T09:00:00.1234567890-0130"},
        {"2026-09-05T23:59:60", "2026-09-05T23:59:60"},
        {"caf\\u00e9 \\ud83c\\udfd4", "caf\u00e9 \U0001F3D4"},
        {"\\u00322026-09-05T09:00:00Z", "22026-09-05T09:00:00Z"},
        {"\\u0032026-09-05T09:00:00Z", "2026-09-05T09:00:00Z"},
        {"2026-09-05T09:00:00Z\\n", "2026-09-05T09:00:00Z\\n"},
    };
    const QByteArray before = R"({"lat":1,"lon":2,"time":")";
    for (const Case& c : cases) {
        const auto point = RecordJson::decode<QSTripPoint>(before + c.time + "\"}");
        ASSERT_TRUE(point.ok()) << c.time;
        EXPECT_EQ(encoded(point.value()), before + c.written + "\"}") << c.time;
    }
}

// A point's time and a trip's start and end are texts that may be absent: an empty text is
// present, is written back as "", and never equals an absent one.
TEST(RecordJson, AnEmptyTimeStaysPresentAndApartFromAnAbsentOne)
{
    // Both inputs are already in the compact form the writer uses, so encoding must give them back
    // unchanged; whether the key occurs in the input says what presence to expect.
    for (const QByteArray& json : {QByteArray(R"({"lat":1,"lon":2,"time":""})"), QByteArray(R"({"lat":1,"lon":2})")}) {
        const auto point = RecordJson::decode<QSTripPoint>(json);
        ASSERT_TRUE(point.ok()) << json.constData();
        EXPECT_EQ(point.value().time.has_value(), json.contains("time"));
        EXPECT_EQ(encoded(point.value()), json);
        QSTripPoint copy = point.value();
        EXPECT_EQ(copy, point.value());
    }
    const QByteArray trip =
        R"({"id":"t","name":"Walk","status":"finished","source":"imported","kind":"route",)"
        R"("importedFrom":"a.gpx","segments":[[{"lat":1,"lon":2}],[]],"startedAt":"","endedAt":""})";
    const auto read = RecordJson::decode<QSTrip>(trip);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(encoded(read.value()), trip);

    // A null QString wrapped on purpose still counts as a present, empty text; it must not be
    // mistaken for absence.
    const OptionalText absent, empty{QString()}, text{u"2026-09-05T09:00:00Z"_s};
    EXPECT_FALSE(absent.has_value());
    EXPECT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_NE(absent, empty);
    EXPECT_EQ(empty, OptionalText(u""_s));
    EXPECT_EQ(text, "2026-09-05T09:00:00Z");
    EXPECT_NE(absent, QString());
    EXPECT_EQ(std::optional<QString>(empty), std::optional<QString>(QString()));
    EXPECT_EQ(std::optional<QString>(absent), std::nullopt);
    // With no bytes beyond those of a QString, there is no room for a separate presence flag;
    // adding one would enlarge each point that carries a time.
    EXPECT_EQ(sizeof(OptionalText), sizeof(QString));

    // Beside std::optional, as the records' users compare them.
    EXPECT_TRUE(absent == std::optional<QString>());
    EXPECT_FALSE(empty == std::optional<QString>());
    EXPECT_TRUE(empty == std::optional<QString>(QString()));
    EXPECT_TRUE(OptionalNumber() == std::optional<double>());
    // NaN stands for absence, which is how the type fits in a plain double; a NaN elevation is
    // therefore the same as none, while 0.0 remains a real value.
    EXPECT_TRUE(OptionalNumber(std::nan("")) == std::nullopt);
    EXPECT_FALSE(OptionalNumber(0.0) == std::optional<double>());
    EXPECT_TRUE(OptionalNumber(-0.0) == std::optional<double>(0.0));
    EXPECT_TRUE(OptionalNumber(2) == 2.0);
    EXPECT_EQ(sizeof(OptionalNumber), sizeof(double));
}

namespace {

// Text that is not UTF-8 is refused with the message and the offset of the first bad byte,
// wherever it stands (a value, a key, an unknown key's value); whatever is refused earlier in
// the input is reported instead.
TEST(RecordJson, TextThatIsNotUtf8IsRefusedWhereItStands)
{
    // In readable rows the message is empty and the offset of -1 is a filler that is not compared.
    struct Refusal {
        const char* what;
        QByteArray json;
        const char* message;  // empty: readable
        qint64 offset;
    };
    // These are 18 bytes, so the name's first byte is at offset 18: after 17 plain letters the bad
    // byte is at 35, and after "ab" at 20. A broken sequence is reported at its first byte. The
    // escaped lone surrogate is valid UTF-8 and is found once the text is read, so its offset, 25,
    // lies just past the closing quote.
    const QByteArray head = R"({"id":"a","name":")";
    // Starts with the quote that closes the name; the row with an unknown key skips it by mid(1),
    // having closed its text already.
    const QByteArray tail = R"(","lat":1,"lon":2,"source":"x"})";
    const Refusal cases[] = {
        {"Chinese and a four-byte character", head + "\xE5\xB1\xB1 \xF0\x9F\x8F\x94" + tail, "", -1},
        {"long plain runs around Chinese", head + "a plain run of text \xE5\xB1\xB1\xE5\xB1\x8B and another one" + tail, "", -1},
        {"after a long plain run", head + "abcdefghijklmnopq\xC3" + tail, "Invalid encoding in string.", 35},
        {"encoded surrogate", head + "ab\xED\xA0\x80" + tail, "Invalid encoding in string.", 20},
        {"overlong slash", head + "\xC0\xAF" + tail, "Invalid encoding in string.", 18},
        {"sequence cut short by the closing quote", head + "\xE5\xB1" + tail, "Invalid encoding in string.", 18},
        {"stray continuation byte", head + "a\x80" + tail, "Invalid encoding in string.", 19},
        {"byte never used", head + "\xFF" + tail, "Invalid encoding in string.", 18},
        {"beyond U+10FFFF", head + "\xF4\x90\x80\x80" + tail, "Invalid encoding in string.", 18},
        {"in a key", QByteArray(R"({"id":"a",")") + "\xC3" + R"(":1,"name":"n","lat":1,"lon":2,"source":"x"})", "Invalid encoding in string.", 11},
        {"in an unknown key's value", head + "n\",\"extra\":[\"\xC3\"]" + tail.mid(1), "Invalid encoding in string.", 31},
        {"escaped lone surrogate", head + "\\udc00" + tail, "text holds a lone surrogate", 25},
        {"after a refused value", QByteArray(R"({"id":"a","name":"n","lat":"1","lon":2,"source":")") + "\xFF\"}", "place: \"lat\" has the wrong type", 30},
        {"before a refused value", QByteArray(R"({"id":"a","name":")") + "\xFF" + R"(","lat":"1","lon":2,"source":"x"})", "Invalid encoding in string.", 18},
        {"cut short at the end", head + "\xE5", "Invalid encoding in string.", 18},
    };
    for (const Refusal& c : cases) {
        const auto result = RecordJson::decode<QSPlace>(c.json);
        // The readable rows stop here, before the checks that need an error.
        if (!*c.message) {
            EXPECT_TRUE(result.ok()) << c.what << ": " << result.error().message.toStdString();
            continue;
        }
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error().message, QString::fromLatin1(c.message)) << c.what;
        EXPECT_EQ(result.error().offset, c.offset) << c.what;
    }
}

}  // namespace
