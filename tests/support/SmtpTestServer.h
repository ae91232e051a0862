#pragma once
// A real SMTP server for the mail tests: tests/support/smtp_server.py (Python's aiosmtpd, run by the
// system's /usr/bin/python3) on 127.0.0.1 with a certificate made for the run and signed by nobody the
// system trusts: a client verifies it only with certificateFile() as its authority. The server and
// openssl are started with posix_spawn, not QProcess: QProcess's child runs in this process's memory
// until it executes, and there the race detector's interceptors leave this process's bookkeeping
// wrong (its locks then go unseen, and every later thread is refused).
#include <sys/types.h>

#include <QJsonObject>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace plovik::test {

class SmtpTestServer {
 public:
  enum class Mode { StartTls, Smtps, Plain };

  // Starts the server; it accepts the login user with password (over TLS only). started() tells
  // whether it runs, error() why not. With refuseEvery n > 0 every n-th message is refused after DATA
  // with refusal, a reply line ("451 4.3.0 ..."; empty: a permanent 554) in which "{to}" and "{local}"
  // stand for the recipient's address and its part before the "@".
  SmtpTestServer(Mode mode, const std::string& user, const std::string& password, int refuseEvery = 0,
                 const std::string& refusal = {});
  // The same, refusing each recipient of refusals at RCPT TO with its reply line, taken as it is.
  SmtpTestServer(Mode mode, const std::string& user, const std::string& password,
                 const std::map<std::string, std::string>& refusals);
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  bool started() const { return port_ > 0; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }

  // The messages accepted so far, in order: envelope, login, decoded subject and body, and the
  // attachment's name and type.
  std::vector<QJsonObject> messages() const;
  // The decoded bytes of message number index's attachment.
  std::string attachment(std::size_t index) const;

  // The self-made certificate, made once per test program.
  static std::string certificateFile();

 private:
  QTemporaryDir out_;
  pid_t pid_ = -1;
  int input_ = -1;  // the server's standard input: it ends when this closes
  int port_ = 0;
  std::string error_;
};

}  // namespace plovik::test
