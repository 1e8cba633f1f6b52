// The grid the app embeds: made at build time from proj-data's EGM96 file, checked against that
// file node by node, against known heights, and against GeographicLib reading the same bytes.

#include "services/GeoidGrid.h"

#include <GeographicLib/Geoid.hpp>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

namespace {

const GeoidGrid& embedded()
{
    static const GeoidGrid grid = [] {
        GeoidGridResult result = GeoidGrid::load();
        if (!result.ok())
            throw std::runtime_error("the embedded geoid grid does not load");
        return std::move(result).value();
    }();
    return grid;
}

// Copies the embedded bytes into dir as egm96-15.pgm (the name GeographicLib looks for) and
// returns the file's path; empty on failure.
QString copyEmbeddedGrid(const QTemporaryDir& dir)
{
    QFile in(QString::fromLatin1(kGeoidResourcePath));
    QFile out(dir.filePath(QStringLiteral("egm96-15.pgm")));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != in.size())
        return {};
    return out.fileName();
}

}  // namespace

TEST(EmbeddedGeoid, LoadsAsA15MinuteGrid)
{
    const GeoidGridResult result = GeoidGrid::load();
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().height(), 721);
    EXPECT_EQ(result.value().width(), 1440);
}

TEST(EmbeddedGeoid, KnownHeights)
{
    struct Case {
        double lat, lon, metres, tolerance;
    };
    const Case cases[] = {
        {0, 0, 17.16, 0.005},
        {46.497, 9.841, 49.7, 0.05},
        {90, 0, 13.606, 0.002},
        {90, -123, 13.606, 0.002},
        {-90, 0, -29.534, 0.002},
        {-90, 77, -29.534, 0.002},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(embedded().undulation(c.lat, c.lon), c.metres, c.tolerance) << c.lat << ", " << c.lon;
}

// Every node of the source grid, rows south to north from -90° and columns from -180°, lands on the
// same position in ours, off by at most half a sample step of rounding.
TEST(EmbeddedGeoid, EveryNodeMatchesTheSourceGrid)
{
    QFile gtx(QStringLiteral(FELLMARK_GEOID_GTX));
    ASSERT_TRUE(gtx.open(QIODevice::ReadOnly));
    const QByteArray source = gtx.readAll();
    constexpr int rows = 721, cols = 1440;
    ASSERT_EQ(source.size(), 40 + rows * cols * 4);

    const GeoidGrid& grid = embedded();
    const double tolerance = grid.scale() / 2 + 1e-6;
    double worst = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            uint32_t raw;
            std::memcpy(&raw, source.constData() + 40 + (qsizetype(r) * cols + c) * 4, 4);
            const double expected = std::bit_cast<float>(qFromBigEndian(raw));
            const double lat = -90 + r * 0.25, lon = -180 + c * 0.25;
            const double difference = std::fabs(grid.undulation(lat, lon) - expected);
            worst = std::max(worst, difference);
            if (difference > tolerance)
                FAIL() << "node at " << lat << ", " << lon << ": " << grid.undulation(lat, lon) << " m, source " << expected << " m";
        }
    }
    EXPECT_LE(worst, tolerance);
}

TEST(EmbeddedGeoid, LoadsFromAPlainFileToTheSameGrid)
{
    QTemporaryDir dir;
    const QString copy = copyEmbeddedGrid(dir);
    ASSERT_FALSE(copy.isEmpty());
    const GeoidGridResult result = GeoidGrid::load(copy);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), embedded());
}

TEST(EmbeddedGeoid, AgreesWithGeographicLibOnTheSameFile)
{
    QTemporaryDir dir;
    ASSERT_FALSE(copyEmbeddedGrid(dir).isEmpty());
    const GeographicLib::Geoid reference("egm96-15", dir.path().toStdString(), /*cubic=*/false);

    std::vector<std::pair<double, double>> positions = {
        {90, 0},
        {-90, 0},
        {0, 180},
        {0, -180},
        {12.3, -1e-15},
        {-45.1, 359.999999},
        {60.125, -0.125},
        {-33.9, 18.4},
        {40.7, -74.0},
        {69.65, 18.96},
        {-36.85, 174.76},
        {64.1, 179.9},
        {64.1, -179.9},
    };
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> latitude(-90, 90), longitude(-540, 540);
    while (positions.size() < 1000)
        positions.emplace_back(latitude(random), longitude(random));

    for (const auto& [lat, lon] : positions)
        EXPECT_NEAR(embedded().undulation(lat, lon), reference(lat, lon), 0.001) << lat << ", " << lon;
}
