// libFuzzer target for the GPX reader: any bytes must import or fail cleanly, and whatever imports
// must hold only points inside the limits.
#include "services/GPXImport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<GPXImportBundle> bundle = importGPX(bytes);
    if (!bundle)
        return 0;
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
