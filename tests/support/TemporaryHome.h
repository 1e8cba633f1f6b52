#pragma once
// A home folder of its own for as long as it lives, with an empty Pictures folder in it, so that
// what the app saves for the user (a copy of a card) lands where the test can look and nowhere
// else. The previous HOME comes back afterwards.
#include <QDir>
#include <QTemporaryDir>

struct TemporaryHome {
    TemporaryHome() : previous(qgetenv("HOME"))
    {
        qputenv("HOME", dir.path().toUtf8());
        QDir(dir.path()).mkpath("Pictures");
    }
    ~TemporaryHome() { qputenv("HOME", previous); }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    QString pictures() const { return dir.path() + "/Pictures"; }

    QTemporaryDir dir;
    QByteArray previous;
};
