// Which position source is read: the names a user may give, the order without one, and what the
// log says about the choice.
#include "LogCapture.h"
#include "ScopedVariable.h"

#include "services/CLLocationProvider.h"
#include "services/PositionSourceChoice.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Kind = PositionSourceChoice::Kind;
using Use = LocationManager::Use;

// The defaults leave host, port and path null and baud 0, so a table row states only the fields
// its kind uses. Neither reason nor fixed is set here; they keep the values the type gives them.
PositionSourceChoice named(Kind kind, QString host = {}, QString port = {}, QString path = {}, int baud = 0)
{
    PositionSourceChoice c;
    c.kind = kind;
    c.host = std::move(host);
    c.port = std::move(port);
    c.path = std::move(path);
    c.baud = baud;
    return c;
}

TEST(PositionSourceChoice, ParsesTheNamedForms)
{
    // Defaults fill what a valid form leaves out: localhost, port 2947 and 9600 baud. An empty
    // host is accepted only when a port follows, so gpsd::3000 means localhost on 3000, while
    // gpsd: with nothing after the colon is refused. The same holds for serial, where the bare
    // word is a form of its own and serial: is not. Port 0 and a baud rate that is not a number
    // refuse the whole value instead of falling back to a default.
    const struct {
        const char* value;
        std::optional<PositionSourceChoice> expected;
    } cases[] = {
        {"gpsd", named(Kind::gpsd, "localhost", "2947")},
        {"gpsd:pi.local", named(Kind::gpsd, "pi.local", "2947")},
        {"gpsd:pi.local:3000", named(Kind::gpsd, "pi.local", "3000")},
        {"gpsd::3000", named(Kind::gpsd, "localhost", "3000")},
        {"geoclue", named(Kind::geoclue)},
        {"serial:/dev/ttyACM0", named(Kind::serial, {}, {}, "/dev/ttyACM0", 9600)},
        {"serial:/dev/ttyUSB0@4800", named(Kind::serial, {}, {}, "/dev/ttyUSB0", 4800)},
        {"serial", named(Kind::serial, {}, {}, {}, 9600)},  // the first device found
        {"replay:/tmp/walk.nmea", named(Kind::replay, {}, {}, "/tmp/walk.nmea")},
        {"none", named(Kind::none)},
        // Not one of the forms.
        {"gpsd:", std::nullopt},
        {"gpsd:host:port", std::nullopt},
        {"gpsd:host:0", std::nullopt},
        {"serial:", std::nullopt},
        {"serial:/dev/ttyUSB0@fast", std::nullopt},
        {"serial:@4800", std::nullopt},
        {"replay:", std::nullopt},
        {"geoclue:2", std::nullopt},
        {"gps", std::nullopt},
        {"", std::nullopt},
    };
    // EXPECT_EQ does not stop the test, so one run checks each row. The raw text is streamed along
    // because it is what tells the failing row apart.
    for (const auto& c : cases)
        EXPECT_EQ(PositionSourceChoice::parse(QString::fromUtf8(c.value)), c.expected) << c.value;
}

// Stands in for the machine in the choice tests: what the environment holds, which services answer
// and which devices exist. The probes it hands out point back at it, so it has to outlive them.
struct System {
    // Each argument has a default, so a row can stop at the first detail that matters: {} is a
    // machine with nothing on it, and {{}, true} adds a gpsd with a receiver to an empty
    // environment.
    System(QMap<QString, QString> e = {}, bool d = false, bool g = false, QStringList s = {})
        : env(std::move(e)), gpsd(d), geoclue(g), serial(std::move(s))
    {
    }
    QMap<QString, QString> env;
    bool gpsd;
    bool geoclue;
    QStringList serial;
    QMap<QString, PositionSourceChoice::PathKind> kinds;  // of paths that are not plain files
    // Mutable because probes() is const, so its lambdas hold a const pointer and could not append
    // to the list otherwise.
    mutable QStringList asked;                            // which probes ran

    PositionSourceChoice::Probes probes() const
    {
        PositionSourceChoice::Probes p;
        // QMap::value gives a null string for a missing key, which is how an unset variable looks
        // to the code under test. The lookup is not noted in asked, since reading the switches is
        // not a search of the system.
        p.env = [this](const char* name) { return env.value(QString::fromLatin1(name)); };
        // The host and port asked for are noted with the probe, but the answer is the same for any
        // address.
        p.gpsdHasReceiver = [this](const QString& host, const QString& port) {
            asked << "gpsd " + host + ":" + port;
            return gpsd;
        };
        p.geoclueInstalled = [this] {
            asked << "geoclue";
            return geoclue;
        };
        p.serialDevices = [this] {
            asked << "serial";
            return serial;
        };
        // A path without an entry counts as a plain file, so the replay rows need no entry in
        // kinds.
        p.pathKind = [this](const QString& path) { return kinds.value(path, PositionSourceChoice::PathKind::file); };
        return p;
    }
};

TEST(PositionSourceChoice, ChoosesTheNamedSourceElseGpsdThenGeoClueThenASerialReceiver)
{
    const QString pos = PositionSourceChoice::environmentVariable;
    const QString log = PositionSourceChoice::replayVariable;
    const QStringList acm{"/dev/ttyACM0"};
    // The fixed column is true when the variables alone settle the source and false when a search
    // took part. Naming just serial shows the border: the kind was named, but the device came from
    // the search, so it is false. In the heading rows a serial receiver turns into the fixes of
    // the position reader, because a device has one reader, while gpsd and a replayed file are
    // opened a second time.
    const struct {
        const char* name;
        System system;
        Use use;
        QString expected;  // description
        QString reason;
        bool fixed;
    } cases[] = {
        {"gpsd runs", {{}, true, true, acm}, Use::positions, "gpsd localhost:2947", "gpsd answered with a receiver", false},
        {"GeoClue without gpsd", {{}, false, true, acm}, Use::positions, "GeoClue 2", "no gpsd with a receiver answered; GeoClue 2 is installed", false},
        {"a receiver alone", {{}, false, false, acm}, Use::positions, "serial /dev/ttyACM0 at 9600 baud", "no gpsd with a receiver answered, GeoClue 2 is not installed; the first serial device found", false},
        {"nothing", {}, Use::positions, "none", "no gpsd with a receiver answered, GeoClue 2 is not installed; no serial device found", false},
        {"named", {{{pos, "serial:/dev/ttyUSB1@4800"}}, true, true, acm}, Use::positions, "serial /dev/ttyUSB1 at 4800 baud", "named by FELLMARK_POSITION", true},
        {"named none", {{{pos, "none"}}, true, true, acm}, Use::positions, "none", "named by FELLMARK_POSITION", true},
        {"serial named without a device", {{{pos, "serial"}}, true, true, acm}, Use::positions, "serial /dev/ttyACM0 at 9600 baud", "serial named by FELLMARK_POSITION; the first serial device found", false},
        {"the replay", {{{log, "/tmp/walk.nmea"}}, true, true, acm}, Use::positions, "replay of /tmp/walk.nmea", "named by FELLMARK_NMEA_LOG", true},
        {"the position switch wins over the replay", {{{pos, "gpsd"}, {log, "/tmp/walk.nmea"}}}, Use::positions, "gpsd localhost:2947", "named by FELLMARK_POSITION", true},
        {"a wrong name: the usual order, and the reason says so", {{{pos, "gsdp"}}, false, true, acm}, Use::positions, "GeoClue 2", "FELLMARK_POSITION=gsdp is not gpsd[:HOST[:PORT]], geoclue, serial[:DEVICE[@BAUD]], replay:FILE or none; "
                                                                                                                                    "no gpsd with a receiver answered; GeoClue 2 is installed",
         false},
        // The heading manager never opens a receiver: it takes the fixes of the position reader's.
        {"headings: no source", {}, Use::headingsOnly, "none", "no gpsd with a receiver answered, GeoClue 2 is not installed; no serial device found", false},
        {"headings: the receiver found", {{}, false, false, acm}, Use::headingsOnly, "the fixes of the position reader of /dev/ttyACM0", "no gpsd with a receiver answered, GeoClue 2 is not installed; the first serial device found; one reader per device: the position reader has it", false},
        {"headings: a named receiver", {{{pos, "serial:/dev/ttyACM0"}}}, Use::headingsOnly, "the fixes of the position reader of /dev/ttyACM0", "named by FELLMARK_POSITION; one reader per device: the position reader has it", true},
        {"headings: gpsd is shared", {{}, true}, Use::headingsOnly, "gpsd localhost:2947", "gpsd answered with a receiver", false},
        {"headings: a replayed file is read again", {{{log, "/tmp/walk.nmea"}}}, Use::headingsOnly, "replay of /tmp/walk.nmea", "named by FELLMARK_NMEA_LOG", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PositionSourceChoice choice = PositionSourceChoice::choose(c.system.probes(), c.use);
        // The description, the reason and the flag are compared separately, so a right source
        // chosen for the wrong reason still fails.
        EXPECT_EQ(choice.description(), c.expected);
        EXPECT_EQ(choice.reason, c.reason);
        EXPECT_EQ(choice.fixed, c.fixed);
    }

    // A named source is taken without looking at the system.
    System named{{{pos, "gpsd:pi.local"}}, true, true, acm};
    // The result is dropped on purpose, as only the record of probes matters. This machine has
    // gpsd, GeoClue and a serial device, so a choice that searched before reading the name would
    // leave entries in asked.
    PositionSourceChoice::choose(named.probes(), Use::positions);
    EXPECT_TRUE(named.asked.isEmpty());
}

// What a path is decides how it is read, not which variable named it. A character device becomes a
// serial receiver at 9600 baud, a pipe or socket is refused, and a plain file is replayed. Both
// variables are tried with a device and with a pipe, as the reason has to quote the one that was
// used.
TEST(PositionSourceChoice, ALiveDeviceGivenAsALogIsReadAsASerialReceiverByOneReaderAndAPipeIsRefusedSayingWhatIsRead)
{
    using PathKind = PositionSourceChoice::PathKind;
    const QString pos = PositionSourceChoice::environmentVariable;
    const QString log = PositionSourceChoice::replayVariable;
    // %1 takes the form in which the variable at hand names a file, so the advice in the message
    // fits what the user typed.
    const QString pipeRefused = "is a pipe or socket, and neither is read: a log is a file, named as %1; a receiver is a "
                                "character device, named as FELLMARK_POSITION=serial:DEVICE";
    const struct {
        const char* name;
        QString variable, path;
        PathKind kind;
        QString expected, reason;
        QString forHeadings;  // description of the heading side's choice
    } cases[] = {
        {"a terminal as the log", log, "/dev/pts/4", PathKind::characterDevice, "serial /dev/pts/4 at 9600 baud",
         "named by FELLMARK_NMEA_LOG, which is a live device, not a log: read as FELLMARK_POSITION=serial:/dev/pts/4 would be",
         "the fixes of the position reader of /dev/pts/4"},
        {"a terminal as the replay", pos, "replay:/dev/ttyACM0", PathKind::characterDevice, "serial /dev/ttyACM0 at 9600 baud",
         "named by FELLMARK_POSITION, which is a live device, not a log: read as FELLMARK_POSITION=serial:/dev/ttyACM0 would be",
         "the fixes of the position reader of /dev/ttyACM0"},
        {"a pipe as the log", log, "/tmp/gps.fifo", PathKind::otherLive, "none",
         "FELLMARK_NMEA_LOG=/tmp/gps.fifo " + pipeRefused.arg("FELLMARK_NMEA_LOG=FILE"), "none"},
        {"a pipe as the replay", pos, "replay:/tmp/gps.fifo", PathKind::otherLive, "none",
         "FELLMARK_POSITION=replay:/tmp/gps.fifo " + pipeRefused.arg("FELLMARK_POSITION=replay:FILE"), "none"},
        {"a file", log, "/tmp/walk.nmea", PathKind::file, "replay of /tmp/walk.nmea", "named by FELLMARK_NMEA_LOG",
         "replay of /tmp/walk.nmea"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gpsd, GeoClue and a serial device are all present here. A refused pipe must still end in
        // none, which shows that the refusal does not fall through to the usual search.
        System system{{{c.variable, c.path}}, true, true, {"/dev/ttyUSB0"}};
        // The prefix replay: is seven characters long, so replay:/dev/ttyACM0 becomes
        // /dev/ttyACM0. The kind has to be stored under the bare path, since an entry under the
        // full value would not be found and the path would pass for a plain file.
        const QString path = c.path.startsWith("replay:") ? c.path.mid(7) : c.path;
        system.kinds.insert(path, c.kind);
        const PositionSourceChoice choice = PositionSourceChoice::choose(system.probes(), Use::positions);
        EXPECT_EQ(choice.description(), c.expected);
        EXPECT_EQ(choice.reason, c.reason);
        // True for the refused pipe as well: the user's setting settled the matter, even though
        // the outcome is no source.
        EXPECT_TRUE(choice.fixed);
        // The same system is asked again for headings. Only the device changes its description,
        // because its one reader belongs to the position side.
        EXPECT_EQ(PositionSourceChoice::choose(system.probes(), Use::headingsOnly).description(), c.forHeadings);
    }

    // This system's probe tells a terminal and a pipe from a file.
    const auto kind = PositionSourceChoice::systemProbes().pathKind;
    // /dev/null is a character device that needs no hardware, so it can stand for a terminal on a
    // build machine.
    EXPECT_EQ(kind("/dev/null"), PathKind::characterDevice);
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("gps.fifo"));
    // Without the pipe the next check would say nothing about the probe, so a failure ends the
    // test here. Nothing writes to this pipe: a probe that opened it for blocking reading, instead
    // of asking for its type, would hang.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_EQ(kind(QString::fromLocal8Bit(fifo)), PathKind::otherLive);
    EXPECT_EQ(kind(QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/providers/walk.nmea")), PathKind::file);
}

TEST(PositionSourceChoice, SerialDevicesGpsNamedLinksFirstThenAcmThenUsbInNumberOrder)
{
    // Only links with GPS in their name may lead the list. The FTDI link lacks it and drops out
    // altogether, while its receiver can still turn up as one of the tty devices. The other two
    // are given in the reverse of the expected order, so keeping the input order would fail.
    const QStringList byId{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART-if00-port0",
                           "/dev/serial/by-id/usb-u-blox_AG_-_www.u-blox.com_u-blox_7_-_GPS_GNSS_Receiver-if00",
                           "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0-GPS"};
    // ttyACM10 stands before ttyACM2 to catch a comparison by text, which would keep that order.
    // Compared as numbers, 2 comes before 10.
    const QStringList tty{"/dev/ttyUSB0", "/dev/ttyACM10", "/dev/ttyACM2", "/dev/ttyUSB1"};
    EXPECT_EQ(PositionSourceChoice::orderSerialDevices(byId, tty),
              (QStringList{byId[2], byId[1], "/dev/ttyACM2", "/dev/ttyACM10", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_TRUE(PositionSourceChoice::orderSerialDevices({}, {}).isEmpty());
}

TEST(PositionSourceChoice, TheDefaultManagerLogsItsChoiceAndWithoutOneIsUnavailable)
{
    const ScopedVariable source(PositionSourceChoice::environmentVariable, "none");
    // The choice is logged while the default manager is being made, as the second half of this
    // test shows, so the capture has to exist before the provider does.
    LogCapture log("org.fellmark.app.location");
    CLLocationProvider provider;  // the default manager
    provider.start();
    EXPECT_EQ(provider.availability(), LocationAvailability::unavailable);
    EXPECT_EQ(log.lines().first(), "position source: none (named by FELLMARK_POSITION)");

    // For headings the same switch, said so.
    log.clear();
    // A named gpsd is taken without a probe, so nothing has to listen on port 1 for this.
    source.set("gpsd:localhost:1");
    const auto manager = LocationManager::createDefault({}, Use::headingsOnly);
    // The whole log is compared: creating the manager writes this one line, and nothing has been
    // started yet.
    EXPECT_EQ(log.lines(), QStringList{"position source for headings: gpsd localhost:1 (named by FELLMARK_POSITION)"});
}

}  // namespace
