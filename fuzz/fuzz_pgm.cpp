// libFuzzer target for the geoid grid reader: any bytes either give one error or a grid whose
// lookups stay inside the samples and return a number (a huge scale may overflow to infinity).
#include "services/GeoidGrid.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const GeoidGridResult result = GeoidGrid::read(QByteArrayView(data, qsizetype(size)));
    if (!result.ok())
        return 0;
    const GeoidGrid& grid = result.value();
    if (grid.samples().size() != grid.width() * grid.height())
        std::abort();
    static constexpr double positions[][2] = {
        {90, 0}, {-90, 0}, {-95, -1e-15}, {0, 359.999999}, {12.5, -181}, {-33.3, 1e6}, {45, -0.25}};
    for (const auto& p : positions) {
        if (std::isnan(grid.undulation(p[0], p[1])))
            std::abort();
    }
    return 0;
}
