#pragma once
// The hand-over between two launches on one data folder: the copy that owns the folder (see
// DataFolderLock) listens on a local socket in its user's runtime folder and records the socket's
// path in its lock file, and a later launch asks it to raise its window instead of opening a
// second one. The later launch finds the socket by that record, whatever its own runtime folder.
//
// The socket's name comes from the data folder's canonical path (a link to the folder names the
// same socket), so copies on two data folders never meet. Both ends check that the peer runs as
// the same user (the runtime folder is the user's own, 0700, but a socket path given by hand need
// not be). The protocol is one line each way: the launch sends "fellmark raise\n", the owner
// answers "ok\n" and closes, or, once it has begun to quit, "quitting\n" (it takes no raise);
// anything else, more than a line, or silence for a couple of seconds, and the owner drops the
// connection.
// Thread rule: main thread.

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace SingleInstance {

/// The socket path for `dataFolder` under `runtimeFolder`.
QString socketPath(const QString& runtimeFolder, const QString& dataFolder);

enum class HandOver {
    raised,    ///< the owner answered: its window is raised
    quitting,  ///< the owner answered that it is quitting: it took no raise
    noOwner,   ///< nothing listens there (yet, or any more)
    ended,     ///< the connection closed before an answer: the owner may have ended
    refused,   ///< the socket cannot be used (its access, or another user serves it): see `why`
    noAnswer,  ///< something listens but gave no answer in time (or `stop` said enough), or a wrong one
};

struct HandOverResult {
    HandOver outcome = HandOver::noOwner;
    QString why;  ///< refused: the reason, for the user
};

/// Asks the owner listening at `path` to raise its window, waiting at most `patience` for its
/// answer, and giving up earlier when `stop` (asked every 100 ms of the wait) says so.
HandOverResult handOver(const QString& path, std::chrono::milliseconds patience, const std::function<bool()>& stop = {});

/// The owner's end: listens at a path and emits raiseRequested() for every proper request.
class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    /// Listens at `path`, replacing what a copy that ended left there. False (logged) on failure.
    bool listen(const QString& path);

    /// From now on every request is answered "quitting" and no raise is asked for.
    void setQuitting();

    /// How long a connection may take to send its line.
    static constexpr std::chrono::milliseconds linePatience{2000};

signals:
    void raiseRequested();

private:
    void accept();
    void read(QLocalSocket* socket);

    QLocalServer* m_server;
    bool m_quitting = false;
};

}  // namespace SingleInstance
