/*
 * Compares and hashes trips by value, and gives the status text and point total that QML reads.
 * Equality and hash cover the same fields, down to the points of each run, so their cost grows
 * with the trip's length. A field added to the hash must be compared too, or equal trips could
 * hash apart.
 */
#include "model/QSTrip.h"

#include "model/CanonicalText.h"

namespace {

bool segmentsEqual(const QList<QSSegment>& a, const QList<QSSegment>& b)
{
    // Keeps b[run] in range below, as the size check on each pair of runs does for y[i].
    if (a.size() != b.size())
        return false;
    for (qsizetype run = 0; run < a.size(); ++run) {
        const QSSegment& x = a[run];
        const QSSegment& y = b[run];
        if (x.size() != y.size())
            return false;
        // Shared storage is not a shortcut: a point whose latitude is NaN differs from itself.
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!(x[i] == y[i]))
                return false;
    }
    return true;
}

}  // namespace

bool operator==(const QSTrip& a, const QSTrip& b)
{
    return canonicallyEqual(a.id, b.id) && canonicallyEqual(a.name, b.name) && a.status == b.status
           && canonicallyEqual(a.source, b.source) && canonicallyEqual(a.kind, b.kind)
           && canonicallyEqual(a.importedFrom, b.importedFrom) && segmentsEqual(a.segments, b.segments)
           && canonicallyEqual(a.startedAt, b.startedAt) && canonicallyEqual(a.endedAt, b.endedAt);
}

size_t qHash(const QSTrip& t, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, canonicalHash(t.id));
    seed = combine(seed, canonicalHash(t.name));
    seed = combine(seed, int(t.status));
    seed = combine(seed, canonicalHash(t.source));
    seed = combine(seed, canonicalHash(t.kind));
    seed = combine(seed, canonicalHash(t.importedFrom));
    seed = combine(seed, t.segments.size());
    for (const QSSegment& run : t.segments) {
        // The length marks where a run ends: runs of 2 and 1 points feed in other values than runs
        // of 1 and 2 with the same points.
        seed = combine(seed, run.size());
        for (const QSTripPoint& p : run)
            seed = combine(seed, qHash(p));
    }
    seed = combine(seed, canonicalHash(t.startedAt));
    seed = combine(seed, canonicalHash(t.endedAt));
    return seed;
}

QString QSTrip::statusText() const { return rawValue(status); }

int QSTrip::pointCount() const
{
    qsizetype n = 0;
    // Runs of 256, 0 and 10 points give 266.
    for (const QSSegment& segment : segments)
        n += segment.size();
    return int(n);
}
