/*
 * Turns a log file into a simulating NMEA source and constructs the base class with it.
 */
#include "services/NmeaReplayLocationManager.h"

#include "services/Logging.h"

#include <QFile>
#include <QNmeaPositionInfoSource>

// createSource() is static because it runs before the base is constructed.
NmeaReplayLocationManager::NmeaReplayLocationManager(const QString& logPath, UndulationFunction undulation)
    : QtLocationManager(createSource(logPath), std::move(undulation))
{
}

QGeoPositionInfoSource* NmeaReplayLocationManager::createSource(const QString& logPath)
{
    auto file = std::make_unique<QFile>(logPath);
    if (!file->open(QIODevice::ReadOnly)) {
        qCWarning(lcLocation, "NMEA log cannot be opened: %s", qUtf8Printable(logPath));
        return nullptr;
    }
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    source->setUserEquivalentRangeError(userEquivalentRangeErrorM);
    // setDevice() takes no ownership: the parent frees the file, so the unique_ptr must let go.
    file->setParent(source);
    source->setDevice(file.release());
    return source;
}
