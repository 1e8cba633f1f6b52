#pragma once
// A small key-value store in the manner of the phone platform's user defaults: one file per key in
// one private directory (0700), each file written whole and synced (writeWholeFile) with mode 0600.
// Keys are the app's own fixed texts ("skerry.v3", "skerry.welcome.completed"); they are checked to
// be plain file names so that no key can reach outside the directory.
// Thread rule: an instance holds only its directory; reads and writes of different keys may run on
// different threads. Writes of one key must come from one thread at a time.

#include "services/WholeFile.h"
#include "state/MappedFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

class UserDefaults {
public:
    /// The app's data folder (QStandardPaths::AppDataLocation) + "/defaults".
    static QString defaultDirectory();

    explicit UserDefaults(QString directory = defaultDirectory());

    const QString& directory() const { return m_directory; }

    /// The bytes stored under `key`, or nothing when the key has no value.
    std::optional<QByteArray> data(const QString& key) const;
    /// Replaces the value of `key` whole. On failure the result says why, and the previous value
    /// stays (unless the result says the new bytes are in place; see WholeFileWrite).
    WholeFileWrite write(const QString& key, QByteArrayView bytes) const;
    /// write(), as a yes or no (`why`, if given, says why not).
    bool setData(const QString& key, const QByteArray& bytes, QString* why = nullptr) const;

    /// A Boolean flag: true only when stored as "true".
    bool boolValue(const QString& key) const;
    WholeFileWrite setBool(const QString& key, bool value) const;

    bool remove(const QString& key) const;

    /// The value of `key` as it is on disk: missing, unreadable (with the reason), or its bytes,
    /// mapped where possible (see MappedFile).
    MappedFile read(const QString& key) const;

    struct Aside {
        QString path;   ///< where the value is kept; empty when it could not be kept
        QString error;  ///< why not, when it could not
    };
    /// Copies `bytes` (by default the current value of `key`) to a file beside it whose name holds
    /// the UTC time ("<key>.kept-20261215T083000Z"), so that a document we cannot use is not lost
    /// when the next save replaces it. The copy counts only once it has been read back whole and
    /// found equal; one that is not is removed again. A kept copy with the same bytes already
    /// there is kept once only: its path is returned and nothing is written. No path and no error
    /// when there was nothing to keep.
    Aside keepAside(const QString& key) const;
    Aside keepAside(const QString& key, QByteArrayView bytes) const;

    /// Moves whatever is stored under `key` (a file we cannot read, a directory, a link) aside to
    /// the same kind of name, by renaming it: that needs no permission to read it.
    Aside moveAside(const QString& key) const;

    /// Removes the temporary files that a write of one of `keys` (or of a copy of it kept aside)
    /// left behind when the program was killed in the middle: those of writeWholeFile and those of
    /// QSaveFile, which earlier builds used ("<key>.<6 letters>"). Only regular files
    /// of exactly those names go; returns their names.
    QStringList removeStrayTemporaries(const QStringList& keys) const;

private:
    std::optional<QString> pathFor(const QString& key) const;
    QString freeKeptPath(const QString& key) const;
    bool ensureDirectory() const;

    QString m_directory;
};
