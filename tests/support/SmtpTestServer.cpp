/*
 * Runs the Python mail server as a child process and reads back the files it leaves. The
 * constructor obtains the shared certificate, spawns the script on two pipes and a log, and blocks
 * until the script prints its port. Accepted messages land in out_, where messages() and
 * attachment() look them up afresh on every call.
 */
#include "support/SmtpTestServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <cstdlib>

#include "support/Files.h"
#include "support/Spawn.h"

namespace plovik::test {

namespace {

struct Certificate {
  QTemporaryDir dir;
  std::string cert, key, error;
  Certificate() {
    cert = dir.filePath("cert.pem").toStdString();
    key = dir.filePath("key.pem").toStdString();
    const std::string log = dir.filePath("openssl.log").toStdString();
    const int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t openssl =
        spawnProcess("openssl",
                     {"req", "-x509", "-nodes", "-newkey", "rsa:2048", "-days", "2", "-subj", "/CN=127.0.0.1",
                      "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert},
                     -1, -1, errors);
    if (errors >= 0) close(errors);
    if (openssl < 0 || waitForExit(openssl) != 0)
      error = "openssl could not make a certificate: " + readFileBytes(log);
  }
};

// Made on the first call and kept until the program exits, because its temporary folder, and the
// files with it, goes when the object does.
const Certificate& certificate() {
  static const Certificate made;
  return made;
}

}  // namespace

std::string SmtpTestServer::certificateFile() { return certificate().cert; }

SmtpTestServer::SmtpTestServer(Mode mode, const std::string& user, const std::string& password,
                               int refuseEvery, const std::string& refusal) {
  const Certificate& made = certificate();
  if (!made.error.empty()) {
    error_ = made.error;
    return;
  }
  const char* modeName = mode == Mode::StartTls ? "starttls" : mode == Mode::Smtps ? "smtps" : "plain";
  const std::filesystem::path script = sourceTestsDir() / "support" / "smtp_server.py";
  // The system's interpreter: Debian's python3-aiosmtpd is installed for it alone.
  int input[2], output[2];
  // Close-on-exec keeps other children from inheriting the write end of input, which would hold
  // the server's input open after the destructor closes ours.
  if (pipe2(input, O_CLOEXEC) != 0) {
    error_ = "no pipe for the SMTP server";
    return;
  }
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    error_ = "no pipe for the SMTP server";
    return;
  }
  const std::string log = out_.filePath("server.log").toStdString();
  const int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_ = spawnProcess("/usr/bin/python3",
                      {script.string(), modeName, out_.path().toStdString(), made.cert, made.key, user,
                       password, std::to_string(refuseEvery), refusal},
                      input[0], output[1], errors);
  // The child holds its own copies of these ends. With output[1] still open here, the read loop
  // would not see the end of the pipe if the server died early.
  close(input[0]);
  close(output[1]);
  if (errors >= 0) close(errors);
  input_ = input[1];
  if (pid_ < 0) {
    close(output[0]);
    error_ = "/usr/bin/python3 did not start";
    return;
  }
  // The server's first line is its port; the pipe ends without one when it fails.
  std::string line;
  char byte = 0;
  while (read(output[0], &byte, 1) == 1 && byte != '\n') line += byte;
  close(output[0]);
  // atoi answers 0 for an empty or non-numeric line, which started() reads as not running.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) error_ = "the SMTP server did not start: " + readFileBytes(log);
}

// The refusals travel as one compact JSON object in the refusal argument, with refuseEvery at 0.
SmtpTestServer::SmtpTestServer(Mode mode, const std::string& user, const std::string& password,
                               const std::map<std::string, std::string>& refusals)
    : SmtpTestServer(mode, user, password, 0, [&] {
        QJsonObject replies;
        for (const auto& [recipient, reply] : refusals)
          replies[QString::fromStdString(recipient)] = QString::fromStdString(reply);
        return QJsonDocument(replies).toJson(QJsonDocument::Compact).toStdString();
      }()) {}

// Closing the input asks the server to end, so it must come before the wait; the other way round
// the wait would last until waitForExit kills the child.
SmtpTestServer::~SmtpTestServer() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) waitForExit(pid_);
}

std::vector<QJsonObject> SmtpTestServer::messages() const {
  std::vector<QJsonObject> found;
  // File numbers start at 1 and the first one missing ends the list.
  for (int n = 1;; ++n) {
    QFile file(QString("%1/message%2.json").arg(out_.path()).arg(n));
    if (!file.open(QIODevice::ReadOnly)) return found;
    found.push_back(QJsonDocument::fromJson(file.readAll()).object());
  }
}

// index counts from 0 but the files from 1: index 0 reads message1.attachment.
std::string SmtpTestServer::attachment(std::size_t index) const {
  return readFileBytes(out_.filePath(QString("message%1.attachment").arg(index + 1)).toStdString());
}

}  // namespace plovik::test
