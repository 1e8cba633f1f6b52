#pragma once
// The environment in which tests and benchmarks start the real app, sealed from the machine it runs
// on: offscreen, with its own home, data, cache, config and runtime folders inside `home` (the
// runtime folder made 0700, as Qt requires), no test switch or app variable of the caller, no
// position source unless the launch names one, no heading or pressure sensor of the host, no host
// bus and no desktop's theme. The rules are those of tools/sealed-env.list, which the shell tools
// read too (tools/sealed-env.sh), so that both start the app alike.
//
//   QProcessEnvironment env = isolatedAppEnvironment(home.path());
//   QProcessEnvironment named = isolatedAppEnvironment(home.path(), {.position = "gpsd:localhost:4000"});

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

/// What a launch takes from outside its seal, when a test starts its own peer.
struct AppSeal {
    /// FELLMARK_POSITION (src/services/PositionSourceChoice.h): "gpsd:localhost:PORT",
    /// "replay:FILE", ...; none unless named.
    QString position = QStringLiteral("none");
    /// The address of a session bus the test started itself; none: a socket that does not exist.
    QString sessionBus;
    /// The address of an accessibility (AT-SPI) bus the test started itself.
    QString accessibilityBus;
    /// Qt's accessibility bridge on, whatever the bus says (QT_LINUX_ACCESSIBILITY_ALWAYS_ON).
    bool accessibilityBridge = false;
};

namespace sealed_env_detail {

struct Rule {
    bool set = false;
    QString name;  ///< a name, or a prefix when `prefix`
    bool prefix = false;
    QString value;  ///< `set` rules; "{home}" stands for the launch's home folder
};

/// The rules of tools/sealed-env.list; a launch cannot go unsealed, so a list that cannot be read
/// ends the program.
inline const QList<Rule>& rules()
{
    static const QList<Rule> list = [] {
        const QString path = QStringLiteral(FELLMARK_SOURCE_DIR "/tools/sealed-env.list");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "sealed environment: cannot read %s\n", qPrintable(path));
            std::abort();
        }
        QList<Rule> out;
        static const QRegularExpression line(QStringLiteral(R"(^(unset|set) ([A-Za-z_][A-Za-z0-9_]*)(\*)?(?: (.*))?$)"));
        for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (text.trimmed().isEmpty() || text.startsWith(u'#'))
                continue;
            const QRegularExpressionMatch m = line.match(text);
            const bool set = m.captured(1) == QLatin1String("set");
            if (!m.hasMatch() || (set && (m.hasCaptured(3) || !m.hasCaptured(4))) || (!set && m.hasCaptured(4))) {
                std::fprintf(stderr, "sealed environment: %s: not a rule: %s\n", qPrintable(path), qPrintable(text));
                std::abort();
            }
            out.append({set, m.captured(2), m.hasCaptured(3), m.captured(4)});
        }
        return out;
    }();
    return list;
}

}  // namespace sealed_env_detail

/// `from` sealed for a launch with its folders in `home` (made here).
inline QProcessEnvironment sealedAppEnvironment(const QString& home, const QProcessEnvironment& from, const AppSeal& seal = {})
{
    for (const char* folder : {"data", "cache", "config", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = from;
    for (const sealed_env_detail::Rule& rule : sealed_env_detail::rules()) {
        if (rule.set) {
            env.insert(rule.name, QString(rule.value).replace(QLatin1String("{home}"), home));
        } else {
            for (const QString& key : env.keys())
                if (rule.prefix ? key.startsWith(rule.name) : key == rule.name)
                    env.remove(key);
        }
    }
    env.insert(QStringLiteral("FELLMARK_POSITION"), seal.position);
    if (!seal.sessionBus.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), seal.sessionBus);
    if (!seal.accessibilityBus.isEmpty())
        env.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), seal.accessibilityBus);
    if (seal.accessibilityBridge)
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return env;
}

/// This process's environment sealed for a launch with its folders in `home`.
inline QProcessEnvironment isolatedAppEnvironment(const QString& home, const AppSeal& seal = {})
{
    return sealedAppEnvironment(home, QProcessEnvironment::systemEnvironment(), seal);
}
