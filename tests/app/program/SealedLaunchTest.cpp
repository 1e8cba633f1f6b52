// The seal in which tests and tools start the real app: the C++ launchers and the shell tools apply
// the same rules, and a gpsd answering where the app would look for one gives a sealed launch no fix.
#include "IsolatedAppEnvironment.h"
#include "../../screens/pages/PageScreenshot.h"

#include "model/TextTable.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// A desktop session's environment, with everything the seal must not let through.
QProcessEnvironment hostileHost(const QString& realHome)
{
    QProcessEnvironment host;
    const QMap<QString, QString> values{
        {"PATH", qEnvironmentVariable("PATH")},
        {"HOME", realHome},
        {"DISPLAY", ":7"},
        {"ASAN_OPTIONS", "detect_leaks=1"},
        {"KEPT_AS_IT_IS", "a b  c"},
        {"QS_TAB", "trail"},
        {"FELLMARK_POSITION", "gpsd"},
        {"FELLMARK_NMEA_LOG", "/home/someone/walk.nmea"},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"},
        {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/run/dbus/system_bus_socket"},
        {"AT_SPI_BUS_ADDRESS", "unix:path=/run/user/1000/at-spi/bus"},
        {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
        {"QT_QPA_PLATFORMTHEME", "gtk3"},
        {"QT_SCALE_FACTOR", "2"},
        {"QT_LOGGING_RULES", "*.warning=false"},
        {"XDG_CURRENT_DESKTOP", "GNOME"},
        {"XDG_SESSION_TYPE", "wayland"},
        {"WAYLAND_DISPLAY", "wayland-0"},
        {"XDG_DATA_HOME", realHome + "/.local/share"},
        {"LC_ALL", "de_DE.UTF-8"},
        {"LANG", "zh_CN.UTF-8"},
    };
    for (auto it = values.begin(); it != values.end(); ++it)
        host.insert(it.key(), it.value());
    return host;
}

QMap<QString, QString> asMap(const QProcessEnvironment& env)
{
    QMap<QString, QString> out;
    for (const QString& key : env.keys())
        out.insert(key, env.value(key));
    return out;
}

}  // namespace

TEST(SealedEnvironment, TheShellToolsAndTheLaunchersSealAlikeAndLetNothingOfTheHostThrough)
{
    QTemporaryDir home;
    const QProcessEnvironment host = hostileHost("/home/someone");
    const QProcessEnvironment sealed = sealedAppEnvironment(home.path(), host);

    // What the shell tools start the app in, from the same caller.
    QProcess shell;
    shell.setProcessEnvironment(host);
    shell.start("bash", {FELLMARK_SOURCE_DIR "/tools/sealed-env.sh", home.path(), "env", "-0"});
    ASSERT_TRUE(shell.waitForFinished(30'000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    QMap<QString, QString> fromShell;
    for (const QByteArray& entry : shell.readAllStandardOutput().split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            fromShell.insert(QString::fromUtf8(entry.left(equals)), QString::fromUtf8(entry.mid(equals + 1)));
    }
    // bash itself puts these in what it runs.
    for (const char* own : {"PWD", "OLDPWD", "SHLVL", "_"})
        fromShell.remove(own);
    EXPECT_EQ(fromShell, asMap(sealed));

    const QString h = home.path();
    const struct {
        const char* name;
        std::optional<QString> value;  ///< nullopt: removed
    } expected[] = {
        {"PATH", qEnvironmentVariable("PATH")},
        {"DISPLAY", ":7"},
        {"ASAN_OPTIONS", "detect_leaks=1"},
        {"KEPT_AS_IT_IS", "a b  c"},
        {"QS_TAB", std::nullopt},
        {"FELLMARK_NMEA_LOG", std::nullopt},
        {"FELLMARK_POSITION", "none"},
        {"FELLMARK_BAROMETER", "none"},
        {"QT_SENSORS_LOAD_PLUGINS", "0"},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + h + "/runtime/no-session-bus"},
        {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + h + "/runtime/no-system-bus"},
        {"AT_SPI_BUS_ADDRESS", std::nullopt},
        {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", std::nullopt},
        {"QT_QPA_PLATFORMTHEME", std::nullopt},
        {"QT_SCALE_FACTOR", std::nullopt},
        {"QT_LOGGING_RULES", std::nullopt},
        {"XDG_CURRENT_DESKTOP", std::nullopt},
        {"XDG_SESSION_TYPE", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"LC_ALL", std::nullopt},
        {"LANG", "C.UTF-8"},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"HOME", h},
        {"XDG_DATA_HOME", h + "/data"},
        {"XDG_CACHE_HOME", h + "/cache"},
        {"XDG_CONFIG_HOME", h + "/config"},
        {"XDG_RUNTIME_DIR", h + "/runtime"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(sealed.contains(e.name), e.value.has_value());
        if (e.value) {
            EXPECT_EQ(sealed.value(e.name), *e.value);
        }
    }
    for (const char* socket : {"no-session-bus", "no-system-bus"})
        EXPECT_FALSE(QFileInfo::exists(h + "/runtime/" + socket));
    EXPECT_EQ(QFileInfo(h + "/runtime").permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    for (const char* folder : {"data", "cache", "config"})
        EXPECT_TRUE(QFileInfo(h + "/" + folder).isDir()) << folder;

    // A test that starts its own peers names them.
    const QProcessEnvironment named = sealedAppEnvironment(
        h, host, {.position = "gpsd:localhost:4000", .sessionBus = "unix:path=/tmp/own", .accessibilityBus = "unix:path=/tmp/a11y", .accessibilityBridge = true});
    EXPECT_EQ(named.value("FELLMARK_POSITION"), "gpsd:localhost:4000");
    EXPECT_EQ(named.value("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/tmp/own");
    EXPECT_EQ(named.value("AT_SPI_BUS_ADDRESS"), "unix:path=/tmp/a11y");
    EXPECT_EQ(named.value("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), "1");
}

TEST(SealedLaunch, AGpsdWhereTheAppLooksForOneGivesASealedLaunchNoFix)
{
    // gpsd's own port on this machine may be taken (a real gpsd, another test): the app and a gpsd
    // fed by gpsfake share a network of their own, where localhost:2947 is theirs.
    for (const char* tool : {"unshare", "ip", "gpsfake", "gpspipe"})
        if (QStandardPaths::findExecutable(tool, {"/usr/bin", "/usr/sbin", "/bin", "/sbin"}).isEmpty()
            && QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is missing (Debian: util-linux, iproute2, gpsd-clients)";
    if (QProcess::execute("unshare", {"-rn", "true"}) != 0)
        GTEST_SKIP() << "no network namespace of its own can be made here (unshare -rn)";
    if (QStandardPaths::findExecutable("gpsd", {"/usr/sbin", "/usr/local/sbin"}).isEmpty()
        && QStandardPaths::findExecutable("gpsd").isEmpty())
        GTEST_SKIP() << "gpsd is missing (Debian: gpsd)";

    // In the namespace: the loopback up, gpsfake looping a walk into its gpsd on 2947 until gpsd
    // reports a fix, then the app; exit 77 when gpsd never had one.
    static const char script[] = R"(
ip link set lo up || exit 77
PATH=$PATH:/usr/sbin gpsfake -q -c 0.05 -P 2947 "$1" >/dev/null 2>&1 &
fake=$!
shift
fix=
for i in $(seq 100); do
  timeout 2 gpspipe -w -n 6 2>/dev/null | grep -q '"class":"TPV".*"mode":[23]' && { fix=1; break; }
  sleep 0.2
done
[ -n "$fix" ] || { kill $fake; exit 77; }
"$@"
status=$?
kill $fake
wait
exit $status
)";
    const auto shoot = [&](const char* name, bool sealed) {
        PageScreenshot::Launch launch;
        launch.program = "unshare";
        launch.arguments = {"-rn", "bash", "-c", script, "seal", FELLMARK_SOURCE_DIR "/tests/services/gpsd/ridge.nmea",
                            FELLMARK_BINARY_DIR "/src/app/fellmark"};
        if (!sealed)
            launch.adjust = [](QProcessEnvironment& env) { env.remove("FELLMARK_POSITION"); };  // the app looks for one
        const PageScreenshot shot = PageScreenshot::run(
            name, {{"QS_RESET", "1"}, {"QS_PUSH", "celestial"}, {"QS_LANG", "en"}, {"QS_THEME", "light"}}, launch);
        return shot.exitCode == 77 ? std::nullopt : std::optional<PageScreenshot>(shot);
    };

    // Unsealed, the app takes that gpsd and shows the sun of its fix: the setup would catch a leak.
    const std::optional<PageScreenshot> unsealed = shoot("sealed_launch_unsealed", false);
    if (!unsealed)
        GTEST_SKIP() << "gpsd fed by gpsfake reported no fix in the namespace";
    ASSERT_TRUE(unsealed->ran) << unsealed->errors.toStdString();
    EXPECT_TRUE(unsealed->has("sun.chart")) << unsealed->errors.toStdString();

    const std::optional<PageScreenshot> sealed = shoot("sealed_launch", true);
    ASSERT_TRUE(sealed && sealed->ran) << (sealed ? sealed->errors.toStdString() : "no fix from gpsd");
    EXPECT_TRUE(sealed->showsText(::tr(Lang::en, K::fieldNoFixBadge)));
    EXPECT_FALSE(sealed->has("sun.chart"));
    EXPECT_TRUE(sealed->errors.contains("position source: none (named by FELLMARK_POSITION)")) << sealed->errors.toStdString();
}
