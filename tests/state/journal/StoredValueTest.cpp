// A stored document holding values no document of the app can hold (a position off the earth, a
// version below the first) is an unreadable one: kept aside byte for byte and logged, never shown.
#include "JournalFixture.h"

#include "DiagLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray documentWith(const QByteArray& version, const QByteArray& members)
{
    return R"({"version":)" + version
           + R"(,"prefs":{"language":"en","theme":"system","units":"metric","pressure":"hPa","coords":"DD","north":"true","starterContentSeeded":true},)"
           + members + "}";
}

QByteArray placeAt(const char* lat, const char* lon)
{
    return QByteArray(R"("places":[{"id":"p1","name":"Hut","lat":)") + lat + R"(,"lon":)" + lon + R"(,"source":"user"}])";
}

QByteArray tripThrough(const char* lat, const char* lon)
{
    return QByteArray(R"("places":[],"trips":[{"id":"t1","name":"Walk","status":"finished","source":"recorded","kind":"track",)")
           + R"("importedFrom":"","segments":[[{"lat":46.5,"lon":9.8},{"lat":)" + lat + R"(,"lon":)" + lon + "}]]}]";
}

}  // namespace

TEST(StoredValues, ADocumentNoneOfOursCouldHoldIsKeptAsideAndLogged)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a place at latitude 246.51", documentWith("3", placeAt("246.51", "9.84"))},
        {"a place at longitude 200", documentWith("3", placeAt("46.5", "200"))},
        {"a recorded point at latitude 246.51", documentWith("3", tripThrough("246.51", "9.84"))},
        {"version 0", documentWith("0", placeAt("46.5", "9.84"))},
        {"version -1", documentWith("-1", placeAt("46.5", "9.84"))},
    };
    for (const auto& c : cases) {
        // Read at once, and as the app reads it: in the background, the trips after the rest.
        for (const bool deferTrips : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (deferTrips ? ", trips read later" : ""));
            StateFixture f;
            f.storeOnEachMake = false;
            f.deferTrips = deferTrips;
            ASSERT_TRUE(QDir().mkpath(f.defaultsDir()));
            writeFileBytes(f.defaultsDir() + "/" + DocumentState::storeKey, c.bytes);
            DiagLines log;
            auto state = f.make();
            // The run goes on as with any unreadable document (from nothing stored, or without the
            // trips when only they were refused): nothing off the earth is shown.
            for (const QSPlace& p : state->document().places())
                EXPECT_TRUE(std::abs(p.lat) <= 90 && std::abs(p.lon) <= 180) << p.name.toStdString();
            for (const QSTrip& t : state->document().trips())
                for (const QSTripPoint& p : pointsIn(t))
                    EXPECT_TRUE(std::abs(p.lat) <= 90 && std::abs(p.lon) <= 180) << t.name.toStdString();
            EXPECT_TRUE(log.any("unreadable")) << log.text();
            const QStringList kept = QDir(f.defaultsDir()).entryList({DocumentState::storeKey + ".kept-*"}, QDir::Files);
            ASSERT_EQ(kept.size(), 1) << log.text();
            EXPECT_EQ(contentsOf(f.defaultsDir() + "/" + kept.first()), c.bytes);
        }
    }
}
