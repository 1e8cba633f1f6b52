/*
 * Carries one short line each way over a local socket. handOver() is the asking end and blocks its
 * caller while it waits; Server answers from the event loop. Both ends compare the peer's user
 * before they send or read a line. On the owner's side accept() puts a time limit on each
 * connection and passes it to read(), which answers or drops it; setQuitting() changes the answer
 * and stops raiseRequested().
 */
#include "app/SingleInstance.h"

#include "services/Logging.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

namespace SingleInstance {

namespace {

constexpr char request[] = "fellmark raise\n";
constexpr char answer[] = "ok\n";
constexpr char quittingAnswer[] = "quitting\n";
constexpr qint64 longestLine = 64;

/// Whether the process at the other end of the connected local socket `fd` runs as this user.
bool peerIsThisUser(qintptr fd)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    // The kernel supplies these credentials, so the peer cannot state them itself. An invalid
    // descriptor or a failed query counts as another user.
    return fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

}  // namespace

QString socketPath(const QString& runtimeFolder, const QString& dataFolder)
{
    const QFileInfo folder(dataFolder);
    // canonicalFilePath() is empty for a folder that does not exist; without the other branch all
    // missing folders would share one socket name.
    const QString canonical = folder.exists() ? folder.canonicalFilePath() : folder.absoluteFilePath();
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return runtimeFolder + QStringLiteral("/fellmark-") + QString::fromLatin1(digest) + QStringLiteral(".socket");
}

HandOverResult handOver(const QString& path, std::chrono::milliseconds patience, const std::function<bool()>& stop)
{
    // One deadline spans connecting, sending and waiting, so the steps share `patience` rather
    // than each getting it anew.
    const QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        if (socket.error() == QLocalSocket::SocketAccessError)
            return {HandOver::refused, socket.errorString()};
        return {HandOver::noOwner, {}};
    }
    if (!peerIsThisUser(socket.socketDescriptor())) {
        qCWarning(lcDiag, "hand-over: %s is served by another user; not asked", qUtf8Printable(path));
        return {HandOver::refused, QStringLiteral("served by another user")};
    }
    // The closing NUL that sizeof counts stays off the wire: 15 of the 16 bytes are sent.
    socket.write(request, qint64(sizeof request - 1));
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    while (!socket.canReadLine() && socket.bytesAvailable() < longestLine && !deadline.hasExpired()
           && socket.state() == QLocalSocket::ConnectedState) {
        // Waits in slices, so with 250 ms left and no data `stop` is asked after 100, 200 and 250
        // ms. A complete line wins over `stop`.
        socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 100)));
        if (!socket.canReadLine() && stop && stop())
            return {HandOver::noAnswer, {}};
    }
    const QByteArray line = socket.readLine(longestLine);
    if (line == answer)
        return {HandOver::raised, {}};
    if (line == quittingAnswer)
        return {HandOver::quitting, {}};
    // Closed with nothing received means ended; a partial or wrong line, or a connection still
    // open, means noAnswer.
    return {line.isEmpty() && socket.state() != QLocalSocket::ConnectedState ? HandOver::ended : HandOver::noAnswer, {}};
}

Server::Server(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setMaxPendingConnections(8);
    // Has to be set before listen(), which applies the access rights when it creates the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &Server::accept);
}

Server::~Server() = default;

bool Server::listen(const QString& path)
{
    // Only the data folder's owner gets here, so what is at the path was left by a copy that ended.
    QLocalServer::removeServer(path);
    if (m_server->listen(path))
        return true;
    qCWarning(lcDiag, "hand-over: cannot listen at %s (%s); a later launch will not find this copy",
              qUtf8Printable(path), qUtf8Printable(m_server->errorString()));
    return false;
}

void Server::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            qCWarning(lcDiag, "hand-over: a connection from another user was refused");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // With the socket as context, the timer's call is dropped if the socket is deleted first.
        QTimer::singleShot(linePatience, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // The line may have come before readyRead was connected, and no signal would follow for
        // it.
        read(socket);
    }
}

void Server::read(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= longestLine) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    if (socket->readLine(longestLine) != request) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (m_quitting) {
        socket->write(quittingAnswer, qint64(sizeof quittingAnswer - 1));
        socket->disconnectFromServer();
        return;
    }
    socket->write(answer, qint64(sizeof answer - 1));
    // Closes only once the answer is written; abort() would discard it.
    socket->disconnectFromServer();
    emit raiseRequested();
}

void Server::setQuitting() { m_quitting = true; }

}  // namespace SingleInstance
