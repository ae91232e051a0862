#pragma once
// Sending one e-mail with one attachment over SMTP (libcurl). A message is handed over whole and
// immutable, so any thread may send, several at once. Certificates are always verified, and a
// password only ever travels over TLS.
#include <atomic>
#include <chrono>
#include <string>

namespace plovik {

struct MailAccount {
  std::string host;
  int port = 0;
  std::string userName, password;  // no login when the user name is empty
  bool implicitTls = false;        // TLS from the first byte (smtps)
  bool startTls = false;           // STARTTLS required before anything else is sent
  std::string caFile;              // further trusted certificates; empty: the system's only
  std::chrono::seconds timeout{120};
};

struct MailMessage {
  std::string from, to;
  std::string subject;  // UTF-8; line breaks become spaces
  std::string body;     // UTF-8 plain text
  std::string attachmentName;
  std::string attachmentType = "image/jpeg";
  std::string attachmentBytes;
};

struct MailResult {
  bool sent = false;  // the server accepted the message after DATA
  std::string error;  // why not, for the log
};

// Sends message through account. Blocks until the server answered, the timeout passed, the
// application started to quit, or *cancel became true.
MailResult sendMail(const MailAccount& account, const MailMessage& message,
                    const std::atomic<bool>* cancel = nullptr);

// Whether an address can stand in the envelope and the headers as it is: not empty, with an "@", and
// without line breaks, blanks, commas or angle brackets (which would add recipients or commands).
bool isPlainMailAddress(const std::string& address);

// The subject as a header value: line breaks become spaces; anything outside printable ASCII is
// encoded as RFC 2047 UTF-8 words.
std::string encodeSubjectHeader(const std::string& subject);

}  // namespace plovik
