#pragma once
// The workbench's control socket: other programs of the same user ask the running
// workbench to show itself ("1246") or to end at once ("1247"). The socket lives in the
// user's runtime folder, only its owner may connect, the peer's user id is checked, a
// line longer than a few bytes is dropped, and nothing but the two messages is accepted.
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace tessaline::shell {

class ControlServer : public QObject {
    Q_OBJECT
public:
    explicit ControlServer(QObject* parent = nullptr);

    // Starts listening; false when the socket cannot be made.
    bool listen();
    QString socketPath() const { return server_.fullServerName(); }

    static QString defaultSocketName();
    // Sends one message to a running workbench; false when none answers.
    static bool send(const QString& message, const QString& socketName = defaultSocketName());

    static constexpr int kMaxLine = 16;

signals:
    void showRequested();
    void quitRequested();

private:
    void onConnection();

    QLocalServer server_;
};

} // namespace tessaline::shell
