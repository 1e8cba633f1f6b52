/*
 * Decides where positions come from and builds the manager that delivers them. createDefault()
 * collects the system probes, lets choose() pick a source, logs the pick and passes the object
 * from createSource() to a QtLocationManager; a replay gets a manager of its own. The choice tries
 * the environment variables first, then gpsd, GeoClue and serial devices. Headings go through the
 * same choice, but a serial device becomes a relay of the position reader's fixes. The choice
 * reaches the system only through the probe functions, so it can be run with others in their
 * place.
 */
#include "services/LocationManager.h"

#include "services/GpsdPositionSource.h"
#include "services/Logging.h"
#include "services/NmeaReplayLocationManager.h"
#include "services/PositionSourceChoice.h"
#include "services/ReceiverFixRelay.h"
#include "services/SerialNmeaPositionSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

using Kind = PositionSourceChoice::Kind;

// Does not set fixed, unlike the choices a variable names outright, so createDefault() may look
// again after a kind of none made here.
PositionSourceChoice made(Kind kind, QString reason)
{
    PositionSourceChoice choice;
    choice.kind = kind;
    choice.reason = std::move(reason);
    return choice;
}

/// "serial" alone, or an auto choice: the first device of step 3, if any.
PositionSourceChoice firstSerialDevice(const PositionSourceChoice::Probes& probes, const QString& why)
{
    // A probe that was not supplied counts as finding nothing.
    const QStringList devices = probes.serialDevices ? probes.serialDevices() : QStringList();
    if (devices.isEmpty())
        return made(Kind::none, why + QStringLiteral("; no serial device found"));
    PositionSourceChoice choice = made(Kind::serial, why + QStringLiteral("; the first serial device found"));
    // The order of the list decides; systemProbes() delivers it sorted by orderSerialDevices().
    choice.path = devices.first();
    choice.baud = PositionSourceChoice::defaultBaud;
    return choice;
}

/// A replay of `path`, named as `named` ("FELLMARK_NMEA_LOG=PATH", "FELLMARK_POSITION=replay:PATH")
/// by `variable`; read as a serial receiver when the path is a live device.
PositionSourceChoice replayOf(const PositionSourceChoice::Probes& probes, const QString& path, const QString& variable,
                              const QString& named)
{
    using PathKind = PositionSourceChoice::PathKind;
    const PathKind kind = probes.pathKind ? probes.pathKind(path) : PathKind::file;
    PositionSourceChoice choice;
    // Holds for all three outcomes, also for none: a path the user named is not replaced by a
    // later search.
    choice.fixed = true;
    // FELLMARK_NMEA_LOG=/dev/ttyUSB0 ends here and is read like serial:/dev/ttyUSB0, at the
    // default baud rate.
    if (kind == PathKind::characterDevice) {
        choice.kind = Kind::serial;
        choice.path = path;
        choice.baud = PositionSourceChoice::defaultBaud;
        choice.reason = QStringLiteral("named by %1, which is a live device, not a log: read as %2=serial:%3 would be")
                            .arg(variable, QString::fromLatin1(PositionSourceChoice::environmentVariable), path);
    } else if (kind == PathKind::otherLive) {
        // Nothing here reads a pipe or a socket: the serial reader takes terminals only, and a
        // replay waits for the times a live stream sends once.
        choice.kind = Kind::none;
        // The advice follows the variable that was used: the replay variable takes a bare file
        // name, the other one needs the replay: prefix.
        const QString log = variable == QLatin1String(PositionSourceChoice::replayVariable)
                                ? QStringLiteral("%1=FILE").arg(variable)
                                : QStringLiteral("%1=replay:FILE").arg(variable);
        choice.reason = QStringLiteral("%1 is a pipe or socket, and neither is read: a log is a file, named as %2; a "
                                       "receiver is a character device, named as %3=serial:DEVICE")
                            .arg(named, log, QString::fromLatin1(PositionSourceChoice::environmentVariable));
    } else {
        choice.kind = Kind::replay;
        choice.path = path;
        choice.reason = QStringLiteral("named by %1").arg(variable);
    }
    return choice;
}

/// The position reader's choice of a receiver, as the heading side takes it: the fixes that reader
/// delivers, never a reader of its own.
PositionSourceChoice forHeadings(PositionSourceChoice choice)
{
    if (choice.kind != Kind::serial)
        return choice;
    // The path stays as it was, because the relay uses it to name the reader whose fixes it wants.
    // Kinds other than serial pass unchanged, and headings then get a source of their own.
    choice.kind = Kind::readerFixes;
    choice.reason += QStringLiteral("; one reader per device: the position reader has it");
    return choice;
}

// Gives a new source without a parent, or null when the kind is none or Qt cannot make the GeoClue
// source.
QGeoPositionInfoSource* createSource(const PositionSourceChoice& choice)
{
    switch (choice.kind) {
    case Kind::gpsd: return new GpsdPositionSource(choice.host, choice.port);
    case Kind::geoclue:
        // Qt looks the plugin up by name at run time, so this can be null even though the GeoClue
        // service itself is installed.
        if (QGeoPositionInfoSource* source = QGeoPositionInfoSource::createSource(QStringLiteral("geoclue2"), nullptr)) {
            source->setProperty(QtLocationManager::sendsOnlyChangesProperty, true);
            return source;
        }
        return nullptr;
    case Kind::serial: {
        // Only a position manager reads a receiver (the heading side's choice is readerFixes).
        auto* reader = new SerialNmeaPositionSource(choice.path, choice.baud);
        // Registered under the same path that a readerFixes choice carries, which is what ties the
        // relay to this reader.
        ReceiverFixRelay::registerReader(choice.path, reader);
        return reader;
    }
    case Kind::readerFixes: return new ReceiverFixRelay(choice.path);
    case Kind::replay: return NmeaReplayLocationManager::createSource(choice.path);
    case Kind::none: return nullptr;
    }
    return nullptr;
}

void logChoice(const PositionSourceChoice& choice, LocationManager::Use use)
{
    qCInfo(lcLocation, "%s: %s (%s)",
           use == LocationManager::Use::positions ? "position source" : "position source for headings",
           qUtf8Printable(choice.description()), qUtf8Printable(choice.reason));
}

}  // namespace

std::optional<PositionSourceChoice> PositionSourceChoice::parse(QStringView value)
{
    // Only the first colon separates the name, so a replay path may contain colons. Whether there
    // was a colon at all is kept in mind below: "gpsd" is valid and "gpsd:" is not.
    const qsizetype colon = value.indexOf(u':');
    const QStringView name = colon < 0 ? value : value.left(colon);
    const QStringView rest = colon < 0 ? QStringView() : value.mid(colon + 1);
    PositionSourceChoice choice;
    if (name == u"none" && colon < 0) {
        choice.kind = Kind::none;
    } else if (name == u"geoclue" && colon < 0) {
        choice.kind = Kind::geoclue;
    } else if (name == u"gpsd") {
        choice.kind = Kind::gpsd;
        // "gpsd:box:2948" gives host box and port 2948, "gpsd:box" keeps the default port, and
        // "gpsd::2948" keeps the default host.
        const qsizetype portColon = rest.lastIndexOf(u':');
        const QStringView host = portColon < 0 ? rest : rest.left(portColon);
        const QStringView port = portColon < 0 ? QStringView() : rest.mid(portColon + 1);
        bool numeric = true;
        // toUShort() fails above 65535 and zero is refused too, which leaves ports 1 to 65535.
        if (!port.isEmpty())
            numeric = port.toUShort(&numeric) > 0 && numeric;
        if (!numeric || (colon >= 0 && host.isEmpty() && port.isEmpty()))
            return std::nullopt;
        choice.host = host.isEmpty() ? QString::fromLatin1(gpsdDefaultHost) : host.toString();
        choice.port = port.isEmpty() ? QString::fromLatin1(gpsdDefaultPort) : port.toString();
    } else if (name == u"serial") {
        choice.kind = Kind::serial;
        // The last @ starts the baud rate, so "serial:/dev/ttyUSB0@9600" gives that path and 9600.
        // An @ inside a device name therefore needs a baud rate after the path.
        const qsizetype at = rest.lastIndexOf(u'@');
        choice.path = (at < 0 ? rest : rest.left(at)).toString();
        choice.baud = defaultBaud;
        if (at >= 0) {
            bool ok = false;
            choice.baud = rest.mid(at + 1).toInt(&ok);
            if (!ok || choice.baud <= 0 || choice.path.isEmpty())
                return std::nullopt;
        }
        // "serial:" is refused, while "serial" alone passes with an empty path, which
        // chooseReader() takes as a request to search for a device.
        if (colon >= 0 && choice.path.isEmpty())
            return std::nullopt;
    } else if (name == u"replay" && !rest.isEmpty()) {
        choice.kind = Kind::replay;
        choice.path = rest.toString();
    } else {
        // Also reached by "replay" without a file, and by "none" or "geoclue" followed by a colon.
        return std::nullopt;
    }
    return choice;
}

PositionSourceChoice PositionSourceChoice::choose(const Probes& probes, LocationManager::Use use)
{
    // Both uses start from the same reader choice, so with the same probe results the heading side
    // names the same device as the position side.
    const PositionSourceChoice choice = chooseReader(probes);
    return use == LocationManager::Use::headingsOnly ? forHeadings(choice) : choice;
}

PositionSourceChoice PositionSourceChoice::chooseReader(const Probes& probes)
{
    // A variable that is set but empty counts as not set.
    const QString named = probes.env ? probes.env(environmentVariable) : QString();
    QString why;
    if (!named.isEmpty()) {
        const std::optional<PositionSourceChoice> parsed = parse(named);
        // Must come before the general case below, which would return a serial choice without a
        // path.
        if (parsed && parsed->kind == Kind::serial && parsed->path.isEmpty())
            return firstSerialDevice(probes, QStringLiteral("serial named by %1").arg(environmentVariable));
        // The path is examined first, since it may turn out to be a live device or a pipe.
        if (parsed && parsed->kind == Kind::replay)
            return replayOf(probes, parsed->path, QString::fromLatin1(environmentVariable),
                            QStringLiteral("%1=%2").arg(environmentVariable, named));
        if (parsed) {
            PositionSourceChoice choice = *parsed;
            choice.reason = QStringLiteral("named by %1").arg(environmentVariable);
            choice.fixed = true;
            return choice;
        }
        // An unreadable value does not end the choice: the automatic search follows, with this
        // text at the head of its reason. The replay variable is not consulted in that case.
        why = QStringLiteral("%1=%2 is not gpsd[:HOST[:PORT]], geoclue, serial[:DEVICE[@BAUD]], replay:FILE or none; ")
                  .arg(environmentVariable, named);
    } else if (const QString log = probes.env ? probes.env(replayVariable) : QString(); !log.isEmpty()) {
        return replayOf(probes, log, QString::fromLatin1(replayVariable), QStringLiteral("%1=%2").arg(replayVariable, log));
    }

    // Asked only when no variable settled the matter, as the question can wait for gpsd's device
    // list. A daemon without a receiver does not count, so the search goes on past it.
    if (probes.gpsdHasReceiver && probes.gpsdHasReceiver(gpsdDefaultHost, gpsdDefaultPort)) {
        PositionSourceChoice choice = made(Kind::gpsd, why + QStringLiteral("gpsd answered with a receiver"));
        choice.host = QString::fromLatin1(gpsdDefaultHost);
        choice.port = QString::fromLatin1(gpsdDefaultPort);
        return choice;
    }
    // The reason grows with each step that fails, and may end as "no gpsd with a receiver
    // answered, GeoClue 2 is not installed; the first serial device found".
    why += QStringLiteral("no gpsd with a receiver answered");
    if (probes.geoclueInstalled && probes.geoclueInstalled())
        return made(Kind::geoclue, why + QStringLiteral("; GeoClue 2 is installed"));
    why += QStringLiteral(", GeoClue 2 is not installed");
    // Serial devices are searched only when GeoClue is not installed.
    return firstSerialDevice(probes, why);
}

QStringList PositionSourceChoice::orderSerialDevices(const QStringList& byId, const QStringList& tty)
{
    // Matched against the file name alone, in any case; both "u-blox" and "ublox" are found.
    static const QRegularExpression gpsName(QStringLiteral("gps|gnss|u-?blox|nmea"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList named;
    // Links without such a name are left out, but their devices can still appear under their tty
    // names. A device with a matching link may be listed twice, which does no harm to a caller
    // that takes the first.
    for (const QString& path : byId)
        if (gpsName.match(QFileInfo(path).fileName()).hasMatch())
            named << path;
    named.sort();
    QStringList acm, usb;
    for (const QString& path : tty)
        (QFileInfo(path).fileName().startsWith(QLatin1String("ttyACM")) ? acm : usb) << path;
    const auto byNumber = [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;  // ttyACM2 before ttyACM10
    };
    std::sort(acm.begin(), acm.end(), byNumber);
    std::sort(usb.begin(), usb.end(), byNumber);
    return named + acm + usb;
}

PositionSourceChoice::Probes PositionSourceChoice::systemProbes()
{
    Probes probes;
    probes.env = [](const char* name) { return qEnvironmentVariable(name); };
    probes.gpsdHasReceiver = [](const QString& host, const QString& port) {
        return GpsdPositionSource::hasReceiver(host, port);
    };
    probes.geoclueInstalled = [] {
        // Looks for the D-Bus service file, which neither starts GeoClue nor needs it to be
        // running.
        return QFileInfo::exists(QStringLiteral("/usr/share/dbus-1/system-services/org.freedesktop.GeoClue2.service"));
    };
    probes.serialDevices = [] {
        QStringList byId, tty;
        const QDir links(QStringLiteral("/dev/serial/by-id"));
        // QDir::System is needed because the links lead to device nodes, which QDir does not count
        // as ordinary files.
        for (const QString& name : links.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            byId << links.filePath(name);
        const QDir dev(QStringLiteral("/dev"));
        for (const QString& name : dev.entryList({QStringLiteral("ttyACM*"), QStringLiteral("ttyUSB*")}, QDir::System))
            tty << dev.filePath(name);
        return orderSerialDevices(byId, tty);
    };
    probes.pathKind = [](const QString& path) {
        struct stat info {};
        // stat() follows links, so a link under /dev/serial/by-id is judged by the device behind
        // it.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
            return PathKind::file;  // a log that cannot be opened says so when it is
        return S_ISCHR(info.st_mode) ? PathKind::characterDevice : PathKind::otherLive;
    };
    return probes;
}

QString PositionSourceChoice::description() const
{
    switch (kind) {
    case Kind::gpsd: return QStringLiteral("gpsd %1:%2").arg(host, port);
    case Kind::geoclue: return QStringLiteral("GeoClue 2");
    case Kind::serial: return QStringLiteral("serial %1 at %2 baud").arg(path).arg(baud);
    case Kind::replay: return QStringLiteral("replay of %1").arg(path);
    case Kind::readerFixes: return QStringLiteral("the fixes of the position reader of %1").arg(path);
    case Kind::none: return QStringLiteral("none");
    }
    return {};
}

std::unique_ptr<LocationManager> LocationManager::createDefault(UndulationFunction undulation, Use use)
{
    const PositionSourceChoice::Probes probes = PositionSourceChoice::systemProbes();
    const PositionSourceChoice choice = PositionSourceChoice::choose(probes, use);
    logChoice(choice, use);
    if (choice.kind == Kind::replay)
        return std::make_unique<NmeaReplayLocationManager>(choice.path, std::move(undulation));
    auto manager = std::make_unique<QtLocationManager>(createSource(choice), std::move(undulation));
    // A source the user named is kept even when it is none; only an automatic search that found
    // nothing is repeated.
    if (choice.kind == Kind::none && !choice.fixed)
        // Nothing here yet: look again while positions are wanted (gpsd started, a receiver plugged in).
        manager->setSourceFactory([probes, use]() -> QGeoPositionInfoSource* {
            // Runs the whole choice again with the copied probes, so a variable's value, gpsd,
            // GeoClue and the serial devices are all looked at afresh, and headings still get the
            // relay.
            const PositionSourceChoice later = PositionSourceChoice::choose(probes, use);
            // Null tells the manager that there is still no source. Returning before the log call
            // keeps fruitless looks out of the log.
            if (later.kind == Kind::none)
                return nullptr;
            logChoice(later, use);
            return createSource(later);
        });
    return manager;
}
