#pragma once
// The environment in which tests and benchmarks start the real app: offscreen, with the data, cache,
// config and runtime folders inside `home` (the runtime folder made 0700, as Qt requires), and no
// test switch or app variable inherited from the caller.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

inline QProcessEnvironment isolatedAppEnvironment(const QString& home)
{
    QDir(home).mkpath("runtime");
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys())
        if (key.startsWith("QS_") || key.startsWith("FELLMARK_"))
            env.remove(key);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    return env;
}
