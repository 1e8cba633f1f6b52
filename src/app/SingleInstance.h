#pragma once
// The hand-over between two launches on one data folder: the copy that owns the folder (see
// DataFolderLock) listens on a local socket in the user's runtime folder, and a later launch asks
// it to raise its window instead of opening a second one.
//
// The socket's name comes from the data folder's canonical path, so copies on two data folders
// never meet. Both ends check that the peer runs as the same user (the runtime folder is the
// user's own, 0700, but a socket path given by hand need not be). The protocol is one line each
// way: the launch sends "fellmark raise\n", the owner answers "ok\n" and closes; anything else,
// more than a line, or silence for a couple of seconds, and the owner drops the connection.
// Thread rule: main thread.

#include <QObject>
#include <QString>
#include <chrono>

class QLocalServer;
class QLocalSocket;

namespace SingleInstance {

/// The socket path for `dataFolder` under `runtimeFolder`.
QString socketPath(const QString& runtimeFolder, const QString& dataFolder);

enum class HandOver {
    raised,    ///< the owner answered: its window is raised
    noOwner,   ///< nothing listens there (yet, or any more)
    noAnswer,  ///< something listens but gave no answer in time, or a wrong one
};

/// Asks the owner listening at `path` to raise its window, waiting at most `patience`.
HandOver handOver(const QString& path, std::chrono::milliseconds patience);

/// The owner's end: listens at a path and emits raiseRequested() for every proper request.
class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    /// Listens at `path`, replacing what a copy that ended left there. False (logged) on failure.
    bool listen(const QString& path);

    /// How long a connection may take to send its line.
    static constexpr std::chrono::milliseconds linePatience{2000};

signals:
    void raiseRequested();

private:
    void accept();
    void read(QLocalSocket* socket);

    QLocalServer* m_server;
};

}  // namespace SingleInstance
