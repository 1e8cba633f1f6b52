#include "services/LocationManager.h"

#include "services/NmeaReplayLocationManager.h"

std::unique_ptr<LocationManager> LocationManager::createDefault(UndulationFunction undulation)
{
    const QString log = qEnvironmentVariable(NmeaReplayLocationManager::environmentVariable);
    if (!log.isEmpty())
        return std::make_unique<NmeaReplayLocationManager>(log, std::move(undulation));
    return QtLocationManager::createDefault(std::move(undulation));
}
