/*
 * Turns a set of probes into a decision and the decision into an altimeter. The choice asks the
 * environment, then Qt Sensors, then IIO, and returns at the first match, so later probes do not
 * run. createDefault() feeds it the system probes, logs the outcome and builds the matching
 * object; for "none" it builds an inert altimeter, so callers need not handle a null pointer.
 */
#include "services/BarometerChoice.h"

#include "services/IioAltimeter.h"
#include "services/Logging.h"
#include "services/QtAltimeter.h"

namespace {

using Kind = BarometerChoice::Kind;

BarometerChoice made(Kind kind, QString reason, QString folder = {})
{
    BarometerChoice choice;
    choice.kind = kind;
    choice.folder = std::move(folder);
    choice.reason = std::move(reason);
    return choice;
}

/// No barometer: what createDefault() gives for "none".
class NoAltimeter final : public Altimeter {
public:
    bool isRelativeAltitudeAvailable() const override { return false; }
    // Reports permission as granted, so the missing barometer shows as unavailability and not as a
    // refusal.
    AltimeterAuthorizationStatus authorizationStatus() const override { return AltimeterAuthorizationStatus::authorized; }
    void startRelativeAltitudeUpdates(Handler) override {}
    void stopRelativeAltitudeUpdates() override {}
};

}  // namespace

BarometerChoice BarometerChoice::choose(const Probes& probes)
{
    // Calling an empty std::function throws, so each probe is tested first; a missing one counts
    // as having no answer.
    const QString named = probes.env ? probes.env(environmentVariable) : QString();
    QString why;
    if (named == QLatin1String("none"))
        return made(Kind::none, QStringLiteral("named by %1").arg(environmentVariable));
    // The prefix is 4 characters long: "iio:/a" gives the folder "/a", while a bare "iio:" falls
    // through to the note below.
    if (named.startsWith(QLatin1String("iio:")) && named.size() > 4)
        return made(Kind::iio, QStringLiteral("named by %1").arg(environmentVariable), named.mid(4));
    // Kept as a prefix, so the final reason tells both that the name was not understood and what
    // was picked instead.
    if (!named.isEmpty())
        why = QStringLiteral("%1=%2 is not iio:DEVICE_FOLDER or none; ").arg(environmentVariable, named);

    if (probes.qtSensorsOffersOne && probes.qtSensorsOffersOne())
        return made(Kind::qtSensors, why + QStringLiteral("Qt Sensors offers one"));
    why += QStringLiteral("Qt Sensors offers none");
    const QString device = probes.firstIioDevice ? probes.firstIioDevice() : QString();
    if (!device.isEmpty())
        return made(Kind::iio, why + QStringLiteral("; the first IIO device with a pressure channel"), device);
    return made(Kind::none, why + QStringLiteral(", nor does any IIO device"));
}

BarometerChoice::Probes BarometerChoice::systemProbes()
{
    Probes probes;
    probes.env = [](const char* name) { return qEnvironmentVariable(name); };
    // A temporary altimeter answers the question; createDefault() constructs another one for use.
    probes.qtSensorsOffersOne = [] { return QtAltimeter().isRelativeAltitudeAvailable(); };
    probes.firstIioDevice = [] { return IioAltimeter::findDevice(); };
    return probes;
}

QString BarometerChoice::description() const
{
    switch (kind) {
    case Kind::qtSensors: return QStringLiteral("Qt Sensors' pressure sensor");
    case Kind::iio: return QStringLiteral("IIO %1").arg(folder);
    case Kind::none: return QStringLiteral("none");
    }
    return {};
}

std::unique_ptr<Altimeter> Altimeter::createDefault()
{
    const BarometerChoice choice = BarometerChoice::choose(BarometerChoice::systemProbes());
    qCInfo(lcDiag, "barometer: %s (%s)", qUtf8Printable(choice.description()), qUtf8Printable(choice.reason));
    switch (choice.kind) {
    case Kind::qtSensors: return std::make_unique<QtAltimeter>();
    case Kind::iio: return std::make_unique<IioAltimeter>(choice.folder);
    case Kind::none: break;
    }
    return std::make_unique<NoAltimeter>();
}
