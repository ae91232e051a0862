#include "support/SmtpTestServer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "support/Files.h"

extern char** environ;

namespace plovik::test {

namespace {

// Starts program (looked up on the PATH) with arguments; its standard input, output and error are the
// given descriptors (-1: /dev/null). The child's process id, or -1.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, int input, int output,
            int errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int targets[3] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  const int sources[3] = {input, output, errors};
  for (int i = 0; i < 3; ++i) {
    if (sources[i] >= 0)
      posix_spawn_file_actions_adddup2(&actions, sources[i], targets[i]);
    else
      posix_spawn_file_actions_addopen(&actions, targets[i], "/dev/null", i == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// The child's exit code once it has ended, waiting at most a generous while; -1 if it had to be killed.
int waitForExit(pid_t pid) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Certificate {
  QTemporaryDir dir;
  std::string cert, key, error;
  Certificate() {
    cert = dir.filePath("cert.pem").toStdString();
    key = dir.filePath("key.pem").toStdString();
    const std::string log = dir.filePath("openssl.log").toStdString();
    const int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t openssl =
        spawn("openssl",
              {"req", "-x509", "-nodes", "-newkey", "rsa:2048", "-days", "2", "-subj", "/CN=127.0.0.1",
               "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert},
              -1, -1, errors);
    if (errors >= 0) close(errors);
    if (openssl < 0 || waitForExit(openssl) != 0)
      error = "openssl could not make a certificate: " + readFileBytes(log);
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
  int input[2], output[2];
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
  pid_ = spawn("/usr/bin/python3",
               {script.string(), modeName, out_.path().toStdString(), made.cert, made.key, user, password,
                std::to_string(refuseEvery), refusal},
               input[0], output[1], errors);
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
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) error_ = "the SMTP server did not start: " + readFileBytes(log);
}

SmtpTestServer::SmtpTestServer(Mode mode, const std::string& user, const std::string& password,
                               const std::map<std::string, std::string>& refusals)
    : SmtpTestServer(mode, user, password, 0, [&] {
        QJsonObject replies;
        for (const auto& [recipient, reply] : refusals)
          replies[QString::fromStdString(recipient)] = QString::fromStdString(reply);
        return QJsonDocument(replies).toJson(QJsonDocument::Compact).toStdString();
      }()) {}

SmtpTestServer::~SmtpTestServer() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) waitForExit(pid_);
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
