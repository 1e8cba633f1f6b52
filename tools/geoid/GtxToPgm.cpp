// Build-time converter: a global geoid grid in the GTX form (as shipped by proj-data) into the
// 16-bit binary PGM that GeoidGrid reads.
//
//   gtx_to_pgm INPUT.gtx OUTPUT.pgm
//
// GTX layout: a 40-byte big-endian header of four doubles (latitude and longitude of the south-west
// sample, latitude and longitude spacing, in degrees) and two int32 (rows, columns), then
// rows x columns big-endian float32 heights in metres, rows from south to north, each row eastwards
// from the header's longitude.
//
// PGM layout written: "P5", comment lines "# Offset" and "# Scale" (metres = offset + scale x
// sample), "width height", "65535", one line feed, then the samples as big-endian uint16, rows from
// north (+90°) to south (-90°), each row eastwards from 0°.
//
// Plain C++ on purpose: it runs during the build, before any of the project's libraries exist.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// EGM96 lies between about -107 m and +86 m; these map 0..65535 onto -108 m .. +88.6 m with a
// step of 3 mm, so the rounding error of a sample is at most 1.5 mm.
constexpr double kOffset = -108.0;
constexpr double kScale = 0.003;
constexpr char kOffsetText[] = "-108";
constexpr char kScaleText[] = "0.003";

constexpr std::size_t kHeaderBytes = 40;

uint64_t readBigEndian(const unsigned char* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

double readDouble(const unsigned char* p)
{
    return std::bit_cast<double>(readBigEndian(p, 8));
}

float readFloat(const unsigned char* p)
{
    return std::bit_cast<float>(static_cast<uint32_t>(readBigEndian(p, 4)));
}

int32_t readInt32(const unsigned char* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(readBigEndian(p, 4)));
}

bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "gtx_to_pgm: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: gtx_to_pgm INPUT.gtx OUTPUT.pgm");

    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        return fail(std::string("cannot open ") + argv[1]);
    const std::vector<unsigned char> gtx((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (gtx.size() < kHeaderBytes)
        return fail("input shorter than the 40-byte header");

    const unsigned char* h = gtx.data();
    const double south = readDouble(h);
    const double west = readDouble(h + 8);
    const double dLat = readDouble(h + 16);
    const double dLon = readDouble(h + 24);
    const int32_t rows = readInt32(h + 32);
    const int32_t cols = readInt32(h + 36);

    // Only a grid that covers the globe, pole to pole and once round, can be written as the PGM:
    // the reader assumes rows from +90° to -90° and columns that wrap at 360°.
    if (rows < 2 || cols < 2 || !(dLat > 0) || !(dLon > 0))
        return fail("bad grid dimensions in the header");
    if (!near(south, -90.0) || !near(south + (rows - 1) * dLat, 90.0) || !near(cols * dLon, 360.0))
        return fail("the grid does not cover the globe from pole to pole and once round");
    const double westColumns = west / dLon;
    if (!near(westColumns, std::round(westColumns)))
        return fail("the first column does not fall on the grid's longitude spacing");
    const std::size_t expected = kHeaderBytes + std::size_t(rows) * std::size_t(cols) * 4;
    if (gtx.size() != expected)
        return fail("input length " + std::to_string(gtx.size()) + " does not match " + std::to_string(rows)
                    + " x " + std::to_string(cols) + " samples");

    // Output column c lies at longitude c x dLon; the input column there is c - west/dLon (wrapped).
    const long shift = ((-std::lround(westColumns)) % cols + cols) % cols;

    std::string header = "P5\n# Description EGM96 geoid heights above WGS84, ";
    header += std::to_string(rows) + " x " + std::to_string(cols) + " grid\n";
    header += std::string("# Offset ") + kOffsetText + "\n# Scale " + kScaleText + "\n";
    header += std::to_string(cols) + " " + std::to_string(rows) + "\n65535\n";

    std::vector<unsigned char> out(header.begin(), header.end());
    out.reserve(header.size() + std::size_t(rows) * std::size_t(cols) * 2);
    const unsigned char* data = h + kHeaderBytes;
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t inRow = rows - 1 - r;  // the PGM starts in the north
        for (int32_t c = 0; c < cols; ++c) {
            const long inCol = (c + shift) % cols;
            const double metres = readFloat(data + (std::size_t(inRow) * cols + inCol) * 4);
            const double units = std::round((metres - kOffset) / kScale);
            if (!(units >= 0 && units <= 65535))
                return fail("height " + std::to_string(metres) + " m at row " + std::to_string(inRow)
                            + ", column " + std::to_string(inCol) + " is outside the 16-bit range");
            const auto u = static_cast<uint16_t>(units);
            out.push_back(static_cast<unsigned char>(u >> 8));
            out.push_back(static_cast<unsigned char>(u & 0xff));
        }
    }

    // Write beside the target and rename, so an interrupted build never leaves a short grid behind.
    const std::string tmp = std::string(argv[2]) + ".part";
    {
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!file.flush())
            return fail("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0)
        return fail(std::string("cannot rename ") + tmp + " to " + argv[2]);
    return 0;
}
