/*
 * Carries file paths from a newly started process to the one already running, over a local socket.
 * The sender writes zero-terminated words and disconnects; the server collects the bytes of each
 * connection and parses them only at the disconnect, which is the sole end mark of a message. The
 * result goes into the HandOverInbox. Both ends have to agree on the socket name and on the word
 * format.
 */
#include "workflows/files/HandOverServer.h"

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace plovik {

namespace {

// Limits each single wait, not the whole exchange.
constexpr int kConnectTimeoutMs = 2000;
// Far more than any list of paths; a peer sending more is cut off.
constexpr qsizetype kMaxMessageBytes = 1 << 20;

// Paths are absolute, so the flag word can never be taken for one.
constexpr char kEditInPlace[] = "--edit-in-place";

// The zero byte after the last path makes split return an empty last word, which is skipped. For
// example "--edit-in-place", 0, "/a/b.jpg", 0 gives three words: the flag, one path and the empty
// rest. The flag counts only as the first word.
HandOver handOverIn(const QByteArray& message) {
  HandOver handOver;
  const QList<QByteArray> words = message.split('\0');
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (i == 0 && words[i] == kEditInPlace)
      handOver.editInPlace = true;
    else if (!words[i].isEmpty())
      handOver.paths.push_back(words[i].toStdString());
  }
  return handOver;
}

// Connects without sending anything; the other end sees an empty message, which its inbox drops.
bool instanceAnswers(const QString& name) {
  QLocalSocket probe;
  probe.connectToServer(name);
  return probe.waitForConnected(kConnectTimeoutMs);
}

}  // namespace

std::string handOverSocketName() {
  // The user id keeps the names of different users apart where they share a folder: user 1000 gets
  // "plovik-1000".
  const std::string name = "plovik-" + std::to_string(getuid());
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
    return QDir(runtime).filePath(QString::fromStdString(name)).toStdString();
  return name;
}

// False means no connection was made or a write stalled, so the caller can't count on the files
// being opened. True means the bytes were written, not that the files were opened.
bool sendToRunningInstance(const HandOver& handOver, const std::string& socketName) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketName));
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  QByteArray message;
  if (handOver.editInPlace) {
    message += kEditInPlace;
    message += '\0';
  }
  for (const std::string& path : handOver.paths) {
    // Relative paths are resolved here, against this process's working directory, since the
    // receiver may run in another one.
    message += QFileInfo(QString::fromStdString(path)).absoluteFilePath().toUtf8();
    message += '\0';
  }
  socket.write(message);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(kConnectTimeoutMs)) return false;
  socket.disconnectFromServer();
  // The disconnect may already be complete, so the wait is only for a socket still closing. Its
  // outcome does not change the result.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectTimeoutMs);
  return true;
}

HandOverServer::HandOverServer(HandOverInbox& inbox, std::string socketName, QObject* parent)
    : QObject(parent), inbox_(inbox), socketName_(std::move(socketName)) {
  // Set before listen, since the options apply when the socket is created.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &HandOverServer::acceptConnections);
}

bool HandOverServer::listen() {
  const QString name = QString::fromStdString(socketName_);
  // Listening with access options replaces whatever socket has the name, a live one included: ask first.
  if (instanceAnswers(name)) {
    qWarning("Another instance takes handed-over files on %s", socketName_.c_str());
    return false;
  }
  // Nobody answered, so a socket file still at this name is a leftover that would make listen
  // fail.
  QLocalServer::removeServer(name);
  if (server_.listen(name)) return true;
  qWarning("Files cannot be handed over to this instance on %s: %s", socketName_.c_str(),
           qPrintable(server_.errorString()));
  return false;
}

void HandOverServer::acceptConnections() {
  // One signal may stand for several waiting connections, so the queue is drained.
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    // Shared by both handlers below and freed with the last of them.
    auto message = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket, [socket, message] {
      *message += socket->readAll();
      if (message->size() > kMaxMessageBytes) {
        qWarning("Hand-over message too long; connection closed");
        // Emptied before abort, which brings on the disconnected handler: that one then finds no
        // paths and the inbox drops the hand-over.
        message->clear();
        socket->abort();
      }
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, message] {
      *message += socket->readAll();
      // Checked again because the last readAll may have taken the message over the limit.
      if (message->size() <= kMaxMessageBytes) inbox_.handOver(handOverIn(*message));
      socket->deleteLater();
    });
  }
}

}  // namespace plovik
