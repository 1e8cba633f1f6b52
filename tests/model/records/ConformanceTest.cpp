// Invalid and unusual JSON documents (fixtures/reject, fixtures/accept): nothing crashes, every
// rejected file gives an error, every accepted one a document that satisfies the load invariants
// and survives a second round trip unchanged.
#include "model/SkerryStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The macro has to expand to a string literal, because it is joined to the path at compile time.
// The trailing slash lets a folder name be appended directly.
const QString fixtures = QStringLiteral(FELLMARK_SOURCE_DIR "/tests/model/records/fixtures/");

// Sorted by name, so failures come in a steady order. A missing folder gives an empty list, which
// the callers must check for.
QList<std::pair<QString, QByteArray>> filesIn(const QString& folder)
{
    QList<std::pair<QString, QByteArray>> out;
    const QDir dir(fixtures + folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        // ASSERT cannot be used in a function that returns a value, so a file that fails to open
        // is reported and still listed, with empty bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        out.append({name, f.readAll()});
    }
    return out;
}

// Absent fields pass; a present id must name a record in the same document. The active trip must
// also have the active status, while the selected one may have any.
void expectInvariants(const SkerryStore& s, const QString& name)
{
    const auto hasPlace = [&](const QString& id) {
        return std::any_of(s.places.begin(), s.places.end(), [&](const QSPlace& p) { return p.id == id; });
    };
    const auto hasTrip = [&](const QString& id, bool activeOnly) {
        return std::any_of(s.trips.begin(), s.trips.end(), [&](const QSTrip& t) {
            return t.id == id && (!activeOnly || t.status == QSTripStatus::active);
        });
    };
    const std::string what = name.toStdString();
    EXPECT_TRUE(!s.targetId || hasPlace(*s.targetId)) << what;
    EXPECT_TRUE(!s.activeTripId || hasTrip(*s.activeTripId, true)) << what;
    EXPECT_TRUE(!s.selectedTripId || hasTrip(*s.selectedTripId, false)) << what;
    EXPECT_TRUE(!s.calibration || (*s.calibration >= -500 && *s.calibration <= 9000)) << what;
    EXPECT_TRUE(!s.gpsAnchor || isPlausibleAnchor(*s.gpsAnchor)) << what;
}

}  // namespace

TEST(StoreConformance, RejectedFilesGiveAnError)
{
    const auto files = filesIn(QStringLiteral("reject"));
    // Without this an empty or misplaced folder would let the loop pass with nothing tested.
    ASSERT_FALSE(files.isEmpty());
    for (const auto& [name, bytes] : files) {
        const auto result = SkerryStore::decode(bytes);
        EXPECT_FALSE(result.ok()) << name.toStdString();
        // The expectation above does not stop the test, so the error is read only when there is
        // one.
        if (!result) {
            EXPECT_FALSE(result.error().message.isEmpty()) << name.toStdString();
            EXPECT_GE(result.error().offset, 0) << name.toStdString();
            // The offset may equal the size: an error found at the end of the input lies just past
            // the last byte.
            EXPECT_LE(result.error().offset, bytes.size()) << name.toStdString();
        }
    }
}

TEST(StoreConformance, AcceptedFilesGiveASoundDocument)
{
    const auto files = filesIn(QStringLiteral("accept"));
    ASSERT_FALSE(files.isEmpty());
    for (const auto& [name, bytes] : files) {
        const auto result = SkerryStore::decode(bytes);
        ASSERT_TRUE(result.ok()) << name.toStdString() << ": " << result.error().message.toStdString();
        expectInvariants(result.value(), name);
        const auto again = SkerryStore::encode(result.value());
        ASSERT_TRUE(again.ok()) << name.toStdString();
        const auto back = SkerryStore::decode(again.value());
        ASSERT_TRUE(back.ok()) << name.toStdString();
        // Documents are compared, not bytes, so a fixture's spacing need not survive the encode.
        EXPECT_EQ(back.value(), result.value()) << name.toStdString();
    }
}

TEST(StoreConformance, NestingFarBeyondTheStackIsRefused)
{
    // Two million levels would overflow any recursive reader; this one stops at its depth limit.
    const qsizetype depth = 2'000'000;
    // Arrays and objects are tried apart, since a reader may descend into each by its own path.
    // The levels are never closed, so the point is that decode returns at all.
    for (const QByteArray& open : {QByteArray("["), QByteArray(R"({"a":)")}) {
        const QByteArray json = R"({"version":3,"x":)" + open.repeated(depth);
        const auto result = SkerryStore::decode(json);
        EXPECT_FALSE(result.ok());
    }
}

TEST(StoreConformance, EveryTruncationOfAValidDocumentIsAnError)
{
    QFile f(fixtures + QStringLiteral("accept/full.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The fixture must end at its closing brace. With a final newline, the prefix lacking only
    // that newline would still be complete JSON and the loop below would fail.
    const QByteArray full = f.readAll();
    for (qsizetype n = 0; n < full.size(); ++n)
        EXPECT_FALSE(SkerryStore::decode(full.first(n)).ok()) << n;
}
