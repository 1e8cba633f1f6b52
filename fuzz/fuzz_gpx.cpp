// libFuzzer target for the GPX reader: any bytes must import or fail cleanly, and whatever imports
// must hold only points inside the limits. Read from a device in pieces, the same bytes must give
// the same summary as read from memory.
#include "services/GPXImport.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<GPXImportBundle> bundle = importGPX(bytes);
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    const auto fromDevice = importGPXOrError(device);
    const auto* other = std::get_if<GPXImportBundle>(&fromDevice);
    if (bundle.has_value() != (other != nullptr))
        std::abort();
    if (!bundle)
        return 0;
    if (bundle->summary != other->summary)
        std::abort();
    if (bundle->trips.isEmpty() && bundle->places.isEmpty())
        std::abort();  // an empty import is reported as no data, never as a bundle
    int points = 0;
    for (const QSTrip& trip : bundle->trips) {
        if (trip.segments.isEmpty())
            std::abort();
        for (const QSSegment& segment : trip.segments) {
            if (segment.isEmpty())
                std::abort();
            for (const QSTripPoint& p : segment) {
                ++points;
                if (!(std::fabs(p.lat) <= 90) || !(std::fabs(p.lon) <= 180)
                    || (p.ele && !(std::fabs(*p.ele) <= 12000)))
                    std::abort();
            }
        }
    }
    if (points != bundle->summary.points)
        std::abort();
    return 0;
}
