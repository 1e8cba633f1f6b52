#pragma once
// The global geoid grid: undulations (geoid height above the WGS84 ellipsoid, in metres) sampled on
// a regular latitude/longitude grid, read from a 16-bit binary PGM whose "Offset" and "Scale" header
// comments turn a sample into metres. Satellite heights minus the undulation give heights above
// mean sea level. The app carries EGM96 at 15' (721 x 1440) as the resource kGeoidResourcePath.
// The embedded grid is read in place: its samples stay in the program's resource data, big-endian as
// stored, and are never copied; a grid read from other bytes keeps one copy of its sample bytes.
// Thread rule: an immutable value; lookups may run on any thread at once. Copies share the samples.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <utility>
#include <variant>

/// Where the app's embedded grid lives (target fellmark_resources).
inline constexpr char kGeoidResourcePath[] = ":/fellmark/egm96-15.pgm";

/// Why a grid could not be read. Exactly one case describes each malformed input.
enum class GeoidModelError {
    missing,             ///< the file or resource cannot be opened or read
    unreadableHeader,    ///< empty header token, header cut short, offset or scale missing or unreadable, scale 0
    unsupportedFormat,   ///< magic other than "P5", a dimension not a positive integer, maximum not 256..65535
    dimensionsMismatch,  ///< fewer than 2 rows or 2 columns
    truncated,           ///< fewer than width x height two-byte samples after the header
};

class GeoidGridResult;

class GeoidGrid {
public:
    /// Parses a whole PGM file. Never returns a partial grid.
    static GeoidGridResult read(QByteArrayView pgmData);

    /// Reads the file or resource at path (by default the embedded grid) and parses it; a file that
    /// cannot be opened or read gives GeoidModelError::missing.
    static GeoidGridResult load(const QString& path = QString::fromLatin1(kGeoidResourcePath));

    /// Bilinear undulation in metres at a latitude and longitude in degrees. Any longitude (wrapped
    /// at 360°); latitudes beyond ±90° read the pole row. NaN when either coordinate is not finite.
    /// Does not allocate.
    double undulation(double lat, double lon) const;

    qsizetype height() const { return m_height; }  ///< rows; row 0 is +90°, the last row -90°
    qsizetype width() const { return m_width; }    ///< columns; column 0 is 0°, eastwards, wrapping at 360°
    double offset() const { return m_offset; }     ///< metres added to every scaled sample
    double scale() const { return m_scale; }       ///< metres per sample unit
    /// height x width samples, row by row from the north, each row eastwards from 0° (a copy).
    QList<quint16> samples() const;

    friend bool operator==(const GeoidGrid&, const GeoidGrid&) = default;

private:
    GeoidGrid(qsizetype height, qsizetype width, double offset, double scale, QByteArray bigEndianSamples);
    /// Parses; `persistent` bytes outlive every grid (the program's resources) and are not copied.
    static GeoidGridResult parse(QByteArrayView pgmData, bool persistent);
    quint16 sample(qsizetype index) const;

    qsizetype m_height = 0;
    qsizetype m_width = 0;
    double m_offset = 0;
    double m_scale = 0;
    double m_rowSpacing = 0;     // degrees; derived from m_height
    double m_columnSpacing = 0;  // degrees; derived from m_width
    QByteArray m_samples;        // 2 x height x width bytes, big-endian
};

/// A grid, or the one reason there is none.
class GeoidGridResult {
public:
    GeoidGridResult(GeoidGrid grid) : m_state(std::move(grid)) {}
    GeoidGridResult(GeoidModelError error) : m_state(error) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    /// Only when ok().
    const GeoidGrid& value() const& { return std::get<0>(m_state); }
    GeoidGrid&& value() && { return std::get<0>(std::move(m_state)); }

    /// Only when !ok().
    GeoidModelError error() const { return std::get<1>(m_state); }

private:
    std::variant<GeoidGrid, GeoidModelError> m_state;
};
