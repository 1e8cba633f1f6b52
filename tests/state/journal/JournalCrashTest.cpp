// kill -9 in the middle of saving a recording: a child process records points one by one, stops
// at a named step of one point's save, and is killed there. The next launch must show every point
// whose save had returned, in order, each once; and so must the launch after that one.
#include "JournalFixture.h"

#include "DiagLines.h"
#include "IsolatedAppEnvironment.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct Crash {
    const char* step;
    int stop;       // the point at whose save the child stops
    int compact;    // the point saved with a compaction (0: none)
    bool inFlight;  // whether the stopped point itself is on disk (its bytes were all in place)
    const char* logged;
};

// The child's points, as it made them: 5 m apart, the first where recording started.
QList<double> latitudesUpTo(int last)
{
    QList<double> lats;
    for (int i = 0; i <= last; ++i)
        lats << fixNorth(5.0 * i, 0).lat;
    return lats;
}

QList<double> latitudesOf(const QList<QSTripPoint>& points)
{
    QList<double> lats;
    for (const QSTripPoint& p : points)
        lats << p.lat;
    return lats;
}

}  // namespace

TEST(JournalCrash, AKillAtAnyStepOfASaveLosesNoPointWhoseSaveReturned)
{
    const Crash crashes[] = {
        {"append-torn", 4, 0, false, "ends in a torn record"},
        {"append-unsynced", 4, 0, true, "4 recorded points"},
        {"before-document-rename", 4, 4, false, "3 recorded points"},
        {"after-document-rename", 4, 4, true, nullptr},
        {"before-journal-rename", 4, 4, true, nullptr},
        {"append-torn", 6, 3, false, "ends in a torn record"},  // in the journal that started over
    };
    for (const Crash& c : crashes) {
        SCOPED_TRACE(std::string(c.step) + " at point " + std::to_string(c.stop));
        StateFixture f;
        f.storeOnEachMake = false;
        f.storeDocument();
        QTemporaryDir home;
        QProcessEnvironment env = isolatedAppEnvironment(home.path());
        env.insert("FELLMARK_POSITION", "none");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(JOURNAL_CRASH_CHILD, {f.defaultsDir(), c.step, QString::number(c.stop), QString::number(c.compact)});
        ASSERT_TRUE(child.waitForStarted(10'000));
        int saved = 0;
        bool stopped = false;
        QByteArray out;
        QDeadlineTimer deadline(30'000);
        while (!stopped && !deadline.hasExpired() && child.state() == QProcess::Running) {
            child.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            out += child.readAllStandardOutput();
            for (const QByteArray& line : out.split('\n')) {
                if (line.startsWith("saved "))
                    saved = line.mid(6).toInt();
                stopped = stopped || line == "stopped";
            }
        }
        ASSERT_TRUE(stopped) << out.toStdString();
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10'000));
        ASSERT_EQ(saved, c.stop - 1) << out.toStdString();

        const QList<double> expected = latitudesUpTo(c.inFlight ? c.stop : c.stop - 1);
        {
            DiagLines log;
            auto launched = f.make();
            EXPECT_EQ(latitudesOf(activePoints(*launched)), expected);
            if (c.logged) {
                EXPECT_TRUE(log.any(c.logged)) << log.text();
            }
            EXPECT_FALSE(log.any("does not belong")) << log.text();
            endTurn();
            launched->document().settleSaves();
        }
        DiagLines log;
        auto again = f.make();
        EXPECT_EQ(latitudesOf(activePoints(*again)), expected);
        EXPECT_EQ(latitudesOf(pointsIn(f.stored().trips.last())), expected);
        EXPECT_FALSE(log.any("recorded points of trip")) << log.text();
    }
}
