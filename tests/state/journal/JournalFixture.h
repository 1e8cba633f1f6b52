#pragma once
// A recording over a scripted provider, one point at a time with its save returned, and what a kill
// at that moment would leave behind: the state folder's files, copied into a fixture of their own.
#include "StateFixture.h"

#include "state/TripJournal.h"

#include <QDir>
#include <QFile>

inline QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

/// The points of a trip in order, whatever its segments.
inline QList<QSTripPoint> pointsIn(const QSTrip& trip)
{
    QList<QSTripPoint> points;
    for (const QSSegment& segment : trip.segments)
        for (const QSTripPoint& p : segment)
            points << p;
    return points;
}

/// The active trip's points, or none.
inline QList<QSTripPoint> activePoints(const AppState& state)
{
    const auto trip = state.document().activeTrip();
    return trip ? pointsIn(*trip) : QList<QSTripPoint>();
}

struct Recording {
    /// `beforeSaveWrite`: as AppState::Setup has it.
    explicit Recording(std::function<void()> beforeSaveWrite = {})
    {
        AppState::Setup setup = f.setup();
        setup.beforeSaveWrite = std::move(beforeSaveWrite);
        state = std::make_unique<AppState>(std::move(setup));
        state->sensors().startLocation();
        f.location->send(LocationAvailability::active, fixNorth(0, 0));
        state->recording().startRecording();
        state->document().settleSaves();
        EXPECT_TRUE(state->recording().isRecording());
    }

    /// `points` more points, each 5 m on and `dt` seconds after the one before; each save returned.
    void walk(int points, double dt = 1)
    {
        for (int i = 0; i < points; ++i) {
            seconds += dt;
            f.clock = StateFixture::start + seconds;
            f.location->send(LocationAvailability::active, fixNorth(5.0 * ++walked, seconds));
            endTurn();
            state->document().settleSaves();
        }
    }

    QString journalPath() const { return f.defaultsDir() + "/" + TripJournal::key; }
    QString storePath() const { return f.defaultsDir() + "/" + DocumentState::storeKey; }

    /// Copies the state folder's files into `other`'s folder, which then starts from them.
    void leaveBehindIn(StateFixture& other) const
    {
        other.storeOnEachMake = false;
        ASSERT_TRUE(QDir().mkpath(other.defaultsDir()));
        for (const QString& name : QDir(f.defaultsDir()).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(other.defaultsDir() + "/" + name);
            ASSERT_TRUE(QFile::copy(f.defaultsDir() + "/" + name, other.defaultsDir() + "/" + name)) << name.toStdString();
        }
    }

    StateFixture f;
    std::unique_ptr<AppState> state;
    double seconds = 0;
    int walked = 0;
};
