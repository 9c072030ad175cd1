#include "control_server.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaline::shell {

namespace {

bool peerIsOwner(QLocalSocket& s) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(static_cast<int>(s.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}

} // namespace

ControlServer::ControlServer(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &ControlServer::onConnection);
}

QString ControlServer::defaultSocketName() {
    // The runtime folder is the user's own (mode 0700); never the abstract namespace or /tmp.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("tessaline-control"));
}

bool ControlServer::listen() {
    const QString name = defaultSocketName();
    if (server_.listen(name)) return true;
    // A socket left by a workbench that ended without cleaning up: take it over when no
    // one answers on it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) return false;
    QLocalServer::removeServer(name);
    return server_.listen(name);
}

void ControlServer::onConnection() {
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!peerIsOwner(*s)) {
            s->abort();
            continue;
        }
        // A peer that sends nothing useful is dropped after a second.
        QTimer::singleShot(1000, s, [s] { s->abort(); });
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (!s->canReadLine()) {
                if (s->bytesAvailable() > kMaxLine) s->abort();
                return;
            }
            const QByteArray line = s->readLine(kMaxLine + 1);
            s->abort();
            const QByteArray message = line.trimmed();
            if (!line.endsWith('\n')) return; // longer than a control line
            if (message == "1246")
                emit showRequested();
            else if (message == "1247")
                emit quitRequested();
        });
    }
}

bool ControlServer::send(const QString& message, const QString& socketName) {
    QLocalSocket s;
    s.connectToServer(socketName);
    if (!s.waitForConnected(1000)) return false;
    s.write(message.toLatin1() + '\n');
    if (!s.waitForBytesWritten(1000)) return false;
    s.waitForDisconnected(1000);
    return true;
}

} // namespace tessaline::shell
