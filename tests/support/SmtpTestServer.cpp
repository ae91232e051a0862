#include "support/SmtpTestServer.h"

#include <QFile>
#include <QJsonDocument>

#include "support/Files.h"

namespace plovik::test {

namespace {

struct Certificate {
  QTemporaryDir dir;
  std::string cert, key, error;
  Certificate() {
    cert = dir.filePath("cert.pem").toStdString();
    key = dir.filePath("key.pem").toStdString();
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-nodes", "-newkey", "rsa:2048", "-days", "2", "-subj",
                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                              QString::fromStdString(key), "-out", QString::fromStdString(cert)});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
      error = "openssl could not make a certificate: " + openssl.readAllStandardError().toStdString();
  }
};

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
  process_.start("/usr/bin/python3", {QString::fromStdString(script.string()), modeName, out_.path(),
                                      QString::fromStdString(made.cert), QString::fromStdString(made.key),
                                      QString::fromStdString(user), QString::fromStdString(password),
                                      QString::number(refuseEvery), QString::fromStdString(refusal)});
  if (!process_.waitForStarted(30000)) {
    error_ = "/usr/bin/python3 did not start";
    return;
  }
  while (!process_.canReadLine() && process_.state() == QProcess::Running) process_.waitForReadyRead(60000);
  port_ = process_.readLine().trimmed().toInt();
  if (port_ <= 0) error_ = "the SMTP server did not start: " + process_.readAllStandardError().toStdString();
}

SmtpTestServer::~SmtpTestServer() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(30000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

std::vector<QJsonObject> SmtpTestServer::messages() const {
  std::vector<QJsonObject> found;
  for (int n = 1;; ++n) {
    QFile file(QString("%1/message%2.json").arg(out_.path()).arg(n));
    if (!file.open(QIODevice::ReadOnly)) return found;
    found.push_back(QJsonDocument::fromJson(file.readAll()).object());
  }
}

std::string SmtpTestServer::attachment(std::size_t index) const {
  return readFileBytes(out_.filePath(QString("message%1.attachment").arg(index + 1)).toStdString());
}

}  // namespace plovik::test
