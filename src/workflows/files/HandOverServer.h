#pragma once
// The running instance's end of the hand-over: a local socket only its user can reach. A second
// instance started with files sends their paths to it and exits. The message is the absolute paths in
// UTF-8, each followed by a zero byte, after the word "--edit-in-place" (followed by a zero byte too)
// when the first file is to be edited in place; the sender closes the connection when done.
#include <QLocalServer>
#include <QObject>
#include <string>
#include <vector>

#include "workflows/files/HandOverInbox.h"

namespace plovik {

// "plovik-<uid>" in $XDG_RUNTIME_DIR when that folder exists (only its user can enter it), else in Qt's
// temporary folder.
std::string handOverSocketName();

// Sends the hand-over, its paths made absolute, to the instance listening on socketName. True when one
// took it.
bool sendToRunningInstance(const HandOver& handOver, const std::string& socketName = handOverSocketName());

class HandOverServer : public QObject {
  Q_OBJECT
 public:
  // The inbox outlives the server.
  explicit HandOverServer(HandOverInbox& inbox, std::string socketName = handOverSocketName(),
                          QObject* parent = nullptr);

  // Listens for user-only connections, first removing a socket an ended instance left behind. False
  // (logged) when another instance is listening already or the socket cannot be made.
  bool listen();

 private:
  void acceptConnections();

  HandOverInbox& inbox_;
  std::string socketName_;
  QLocalServer server_;
};

}  // namespace plovik
