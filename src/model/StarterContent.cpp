/*
 * Supplies fixed starter places, trips and sample tracks, with names chosen by language. Point and
 * id lists are built once and returned by reference, while places and trips are assembled on each
 * call because their names depend on the language. Both trips take their points from the sample
 * functions, so a change there reaches them too.
 */
#include "model/StarterContent.h"

namespace {

QSTripPoint point(double lat, double lon, double ele, const char* time)
{
    return QSTripPoint{lat, lon, ele, QString::fromLatin1(time)};
}

// Any language other than English gets the Chinese text.
QString pick(Lang lang, const QString& en, const QString& zh)
{
    return lang == Lang::en ? en : zh;
}

}  // namespace

const QSSegment& sampleTrackPoints()
{
    // The first and last times, 09:00 and 11:47, are repeated as the start and end of the ridge
    // trip in starterTrips; change them together. The elevation climbs from 1810 to 2210 at the
    // eighth point, then falls to 1905.
    static const QSSegment points{
        point(46.496, 9.839, 1810, "2026-09-05T09:00:00Z"),
        point(46.498, 9.841, 1852, "2026-09-05T09:12:00Z"),
        point(46.5005, 9.8445, 1908, "2026-09-05T09:26:00Z"),
        point(46.503, 9.8485, 1975, "2026-09-05T09:41:00Z"),
        point(46.5055, 9.852, 2042, "2026-09-05T09:56:00Z"),
        point(46.5075, 9.856, 2115, "2026-09-05T10:12:00Z"),
        point(46.509, 9.8605, 2188, "2026-09-05T10:29:00Z"),
        point(46.507, 9.8645, 2210, "2026-09-05T10:44:00Z"),
        point(46.504, 9.862, 2130, "2026-09-05T10:58:00Z"),
        point(46.501, 9.858, 2055, "2026-09-05T11:14:00Z"),
        point(46.4985, 9.8535, 1988, "2026-09-05T11:30:00Z"),
        point(46.496, 9.849, 1905, "2026-09-05T11:47:00Z"),
    };
    return points;
}

const QSSegment& sampleWalkPoints()
{
    // Starts at the same position and elevation as the ridge track and climbs 32 m in eight
    // minutes, one point every two minutes. Its end times are repeated in starterTrips.
    static const QSSegment points{
        point(46.496, 9.839, 1810, "2026-09-05T12:00:00Z"),
        point(46.4964, 9.8392, 1817, "2026-09-05T12:02:00Z"),
        point(46.4965, 9.84, 1822, "2026-09-05T12:04:00Z"),
        point(46.4968, 9.8404, 1830, "2026-09-05T12:06:00Z"),
        point(46.497, 9.841, 1842, "2026-09-05T12:08:00Z"),
    };
    return points;
}

QList<QSPlace> starterPlaces(Lang lang)
{
    const QString starter = QStringLiteral("starter");
    // Values are positional: id, name, latitude, longitude, elevation, source. Only names go
    // through pick; ids are the same in both languages, so a place is still recognised after a
    // language change.
    return {
        QSPlace{QStringLiteral("starter-morteratsch"), QStringLiteral("Morteratsch"),
                46.496, 9.839, 1810, starter},
        QSPlace{QStringLiteral("starter-camp"),
                pick(lang, QStringLiteral("Camp"), QStringLiteral("营地")),
                46.499, 9.836, 1812, starter},
        QSPlace{QStringLiteral("starter-viewpoint"),
                pick(lang, QStringLiteral("Viewpoint"), QStringLiteral("观景台")),
                46.491, 9.848, 1785, starter},
    };
}

QList<QSTrip> starterTrips(Lang lang)
{
    const QString starter = QStringLiteral("starter");
    const QString track = QStringLiteral("track");
    // The braces around each sample call wrap its points as the trip's single segment. The two
    // closing times must equal those of that segment's first and last points.
    return {
        QSTrip{QStringLiteral("starter-ridge"),
               pick(lang, QStringLiteral("Morteratsch Ridge"), QStringLiteral("Morteratsch 山脊线")),
               QSTripStatus::finished,
               starter,
               track,
               QString(),
               {sampleTrackPoints()},
               QStringLiteral("2026-09-05T09:00:00Z"),
               QStringLiteral("2026-09-05T11:47:00Z")},
        QSTrip{QStringLiteral("starter-glacier-walk"),
               pick(lang, QStringLiteral("Glacier Walk"), QStringLiteral("冰川步道")),
               QSTripStatus::finished,
               starter,
               track,
               QString(),
               {sampleWalkPoints()},
               QStringLiteral("2026-09-05T12:00:00Z"),
               QStringLiteral("2026-09-05T12:08:00Z")},
    };
}

const QStringList& starterPlaceIds()
{
    // These repeat the ids written in starterPlaces; an id changed in only one of the two would no
    // longer match.
    static const QStringList ids{QStringLiteral("starter-morteratsch"), QStringLiteral("starter-camp"),
                                 QStringLiteral("starter-viewpoint")};
    return ids;
}

const QStringList& starterTripIds()
{
    // The same holds for the ids in starterTrips.
    static const QStringList ids{QStringLiteral("starter-ridge"), QStringLiteral("starter-glacier-walk")};
    return ids;
}
