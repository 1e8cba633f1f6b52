// One reader per receiver: with a compass present, a receiver named as the NMEA log or as serial:
// is opened once, by the position reader, which gets every fix; the heading side takes true north
// from the variation of those fixes.
#include "LogCapture.h"
#include "NmeaFeed.h"
#include "ScopedVariable.h"
#include "TestSensors.h"

#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/PositionSourceChoice.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cmath>

namespace {

/// How many descriptors of this process are open on `device`.
int openHandles(const QString& device)
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        n += fd.symLinkTarget() == device ? 1 : 0;
    return n;
}

TEST(OneReader, AReceiverNamedAsTheLogOrAsSerialGivesEveryFixToThePositionReaderAndTrueNorthToTheHeading)
{
    registerTestSensors();
    const struct {
        const char* name;
        const char* variable;
        QByteArray prefix;
        const char* reason;
    } cases[] = {
        {"a terminal as the NMEA log", PositionSourceChoice::replayVariable, "",
         "named by FELLMARK_NMEA_LOG, which is a live device, not a log: read as FELLMARK_POSITION=serial:%1 would be"},
        {"a terminal as replay:", PositionSourceChoice::environmentVariable, "replay:",
         "named by FELLMARK_POSITION, which is a live device, not a log: read as FELLMARK_POSITION=serial:%1 would be"},
        {"serial:", PositionSourceChoice::environmentVariable, "serial:", "named by FELLMARK_POSITION"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReceiver gps;
        const QString device = QFileInfo(gps.link).symLinkTarget();
        const ScopedVariable position(PositionSourceChoice::environmentVariable, std::nullopt);
        const ScopedVariable log(PositionSourceChoice::replayVariable, std::nullopt);
        const ScopedVariable named(c.variable, c.prefix + QFile::encodeName(gps.link));
        LogCapture lines("org.fellmark.app.location");

        // Made and started in the app's order: the heading provider first.
        CLHeadingProvider heading;
        CLLocationProvider location;
        heading.start();
        location.start();
        ASSERT_EQ(heading.availability(), HeadingAvailability::active);
        const QString reason = QString::fromLatin1(c.reason).arg(gps.link);
        // Which reader has the device, in the log.
        EXPECT_EQ(lines.lines().mid(0, 2).join('\n').toStdString(),
                  ("position source for headings: the fixes of the position reader of " + gps.link + " (" + reason
                   + "; one reader per device: the position reader has it)\nposition source: serial " + gps.link
                   + " at 9600 baud (" + reason + ")")
                      .toStdString());
        EXPECT_EQ(openHandles(device), 1);

        // A receiver walking north, a second a fix, with times of now (true north needs a recent fix).
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime first = now.addSecs(-20).addMSecs(-now.time().msec());
        constexpr int fixes = 10;
        int delivered = 0;
        for (int k = 0; k < fixes; ++k) {
            const double lat = 46.497 + 1e-4 * k;
            gps.send(fixSentences(first.addSecs(k), lat, 9.841, 1842.0));
            if (!QTest::qWaitFor([&] { return location.fix() && std::abs(location.fix()->lat - lat) < 1e-7; }, 3000))
                break;  // lost to another reader: the rest would be too
            ++delivered;
        }
        EXPECT_EQ(delivered, fixes);

        // The dial's heading: 180° magnetic, 2.9° east (the RMC's variation) gives 182.9° true.
        pushCompass(180.0, 1.0);
        ASSERT_TRUE(heading.reading());
        EXPECT_EQ(heading.reading()->magneticDegrees, 180.0);
        ASSERT_TRUE(heading.reading()->trueDegrees);
        EXPECT_NEAR(*heading.reading()->trueDegrees, 182.9, 1e-9);
    }
}

}  // namespace
