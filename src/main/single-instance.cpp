// SPDX-License-Identifier: MIT

#include "main/single-instance.h"

#include "platform/console.h"
#include "platform/preference-location.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// A connect to a local socket is answered by the system, not by the app, however busy it is.
constexpr int connectTimeLimitMs = 1000;

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
    const QString name = serverName();
    QLocalSocket running;
    running.connectToServer(name);
    if (running.waitForConnected(connectTimeLimitMs)) {
        m_anotherRuns = true;
        running.disconnectFromServer();
        if (running.state() != QLocalSocket::UnconnectedState)
            running.waitForDisconnected(connectTimeLimitMs);
        return;
    }
    // Nobody answers: whatever holds the name was left by an app that ended without removing it.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name)) {
        console::writeLines(
            console::Stream::Errors,
            QStringLiteral("Could not listen for later starts of Velkaro (%1): they will open "
                           "windows of their own.")
                .arg(m_server.errorString()));
        return;
    }
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onRequest);
}

QString SingleInstance::serverName()
{
#if defined(Q_OS_MACOS)
    // The user's own temporary folder; a socket's path must stay within 104 bytes there.
    const QString folder = QDir::tempPath();
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
    const QByteArray store = PreferenceLocation::current({}).describe().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(store, QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/velkaro-") + QString::fromLatin1(digest);
}

void SingleInstance::onRequest()
{
    while (QLocalSocket* request = m_server.nextPendingConnection())
        request->deleteLater();
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    console::writeLines(console::Stream::Output,
                        QStringLiteral("Another start of Velkaro brought this window to the front."));
}
