/*
 * Exercises a key-value store that keeps one file per key, and a queue that runs jobs on a worker
 * thread. The store tests work in a temporary directory and check file modes, key rejection and
 * copies set aside from stored data. The queue tests hand lambdas to a SavePipeline, then read
 * what those wrote through captured references. Such reads must wait for waitUntilIdle or for the
 * pipeline's destruction.
 */
#include "state/SavePipeline.h"
#include "state/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sched.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int modeOf(const QString& path)
{
    struct stat st {};
    // The mask drops the file type bits, so a regular file's 0100600 becomes 0600. A failed stat
    // gives -1, which equals no real mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
}  // namespace

TEST(UserDefaults, StoresEachKeyInAPrivateFile)
{
    QTemporaryDir tmp;
    const UserDefaults defaults(tmp.path() + "/defaults");
    EXPECT_FALSE(defaults.data("skerry.v3"));
    ASSERT_TRUE(defaults.setData("skerry.v3", "{\"version\":3}"));
    EXPECT_EQ(defaults.data("skerry.v3"), QByteArray("{\"version\":3}"));

    EXPECT_EQ(modeOf(defaults.directory() + "/skerry.v3"), 0600);
    EXPECT_EQ(modeOf(defaults.directory()), 0700);

    // A flag that was never stored reads as false, the same as one stored as false.
    EXPECT_FALSE(defaults.boolValue("skerry.welcome.completed"));
    ASSERT_TRUE(defaults.setBool("skerry.welcome.completed", true));
    EXPECT_TRUE(defaults.boolValue("skerry.welcome.completed"));
    ASSERT_TRUE(defaults.setBool("skerry.welcome.completed", false));
    EXPECT_FALSE(defaults.boolValue("skerry.welcome.completed"));
}

TEST(UserDefaults, KeysCannotLeaveTheDirectory)
{
    QTemporaryDir tmp;
    const UserDefaults defaults(tmp.path() + "/defaults");
    for (const char* key : {"../escape", "a/b", "", "..", "/abs"})
        EXPECT_FALSE(defaults.setData(key, "x")) << key;
    // Joined to the defaults directory, ../escape would land exactly here, so this catches a write
    // that happened despite the false result.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/escape"));
}

TEST(UserDefaults, KeepAsideCopiesTheBytes)
{
    QTemporaryDir tmp;
    const UserDefaults defaults(tmp.path() + "/defaults");
    // With nothing stored under the key there is nothing to copy, and the returned path is empty.
    EXPECT_TRUE(defaults.keepAside("skerry.v3").path.isEmpty());
    const QByteArray damaged("{\"version\":3,\"prefs\":\x01\xff", 22);
    ASSERT_TRUE(defaults.setData("skerry.v3", damaged));
    const QString first = defaults.keepAside("skerry.v3").path;
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(defaults.keepAside("skerry.v3").path, first);  // the same bytes are kept once
    // The second argument supplies the bytes to keep in place of the stored ones; one extra byte
    // is enough to need a separate file.
    const QString other = defaults.keepAside("skerry.v3", QByteArray(damaged).append('x')).path;
    ASSERT_FALSE(other.isEmpty());
    EXPECT_NE(other, first);
    QFile copy(first);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("skerry.v3.kept-"));
    // Three calls had bytes to keep, but two distinct contents leave two files.
    EXPECT_EQ(QDir(defaults.directory()).entryList({"skerry.v3.kept-*"}, QDir::Files).size(), 2);
}

TEST(SavePipeline, RunsJobsInOrderOffTheCallingThread)
{
    std::vector<int> order;
    std::thread::id caller = std::this_thread::get_id();
    bool ranElsewhere = true;
    {
        SavePipeline pipeline;
        for (int i = 0; i < 100; ++i)
            pipeline.submit([&, i] {
                // The vector has no lock, so this relies on jobs running one at a time.
                order.push_back(i);
                ranElsewhere = ranElsewhere && std::this_thread::get_id() != caller;
            });
        pipeline.waitUntilIdle();
        EXPECT_EQ(order.size(), 100u);
        // Queued without a wait, so only the destructor can guarantee that this job has run by the
        // size check below.
        pipeline.submit([&] { order.push_back(100); });
    }  // the destructor runs what is still queued
    ASSERT_EQ(order.size(), 101u);
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(ranElsewhere);
}

TEST(SavePipeline, WorkerIsNamedAndRunsAtALowerPriority)
{
    char name[32] = {};
    int workerNice = 0;
    int workerPolicy = -1;
    const int callerPolicy = sched_getscheduler(0);
    // getpriority can return -1 as a genuine nice value, so only errno, cleared beforehand, tells
    // an error apart.
    errno = 0;
    const int callerNice = getpriority(PRIO_PROCESS, id_t(gettid()));
    ASSERT_EQ(errno, 0);
    {
        SavePipeline pipeline;
        pipeline.submit([&] {
            pthread_getname_np(pthread_self(), name, sizeof name);
            // On Linux a nice value belongs to a thread, so the thread id selects the worker
            // alone.
            workerNice = getpriority(PRIO_PROCESS, id_t(gettid()));
            workerPolicy = sched_getscheduler(0);
        });
        pipeline.waitUntilIdle();
    }
    EXPECT_STREQ(name, "skerry.persist");
    // Nice values stop at 19: a caller at 0 gives 10, while a caller at 12 gives 19, not 22.
    EXPECT_EQ(workerNice, std::min(callerNice + 10, 19));
    // An ordinary thread's policy: the idle policy starves it beside any busy program.
    EXPECT_EQ(workerPolicy, callerPolicy);
    // The caller's own priority is untouched.
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), callerNice);
    EXPECT_EQ(sched_getscheduler(0), callerPolicy);
}
