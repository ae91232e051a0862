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

// Every value that reaches a header or a MIME part header (subject, attachment name, addresses) comes
// from outside: a guest's typing, a job file, a shot's file name. None can end its header line.
struct MailMessage {
  std::string from, to;  // single plain addresses, else nothing is sent
  std::string subject;   // UTF-8; cleaned as headerValue, then encoded
  std::string body;      // UTF-8 plain text
  std::string attachmentName;  // cleaned as headerValue
  std::string attachmentType = "image/jpeg";
  std::string attachmentBytes;
};

// The kinds of failure a send can end in, each named by fixed words of our own (mailFailureWords).
enum class MailFailureKind {
  None,
  NotSetUp,              // no server, port or sender, or a login without TLS: nothing was sent
  NotAnAddress,          // the recipient is not a single plain address: nothing was sent
  AttachmentUnreadable,  // the photo could not be read: nothing was sent
  ServerNotFound,
  ServerUnreachable,
  NoAnswer,
  NoSecureConnection,
  ConnectionLost,
  LoginRefused,
  MailboxUnknown,
  MailboxFull,
  MailboxUnavailable,
  AddressRefused,
  SenderRefused,
  MessageTooLarge,
  RefusedAsSpam,
  ContentRefused,
  ServerProblem,
  Refused,
  Cancelled,
  Failed,
};
const char* mailFailureWords(MailFailureKind kind);

// Why a send failed, as logs and records keep it: its kind and the server's codes, never the server's
// text, which may repeat the recipient's address in any form (another case, a plus tag dropped, a
// phone number written another way, encoded).
struct MailFailure {
  MailFailureKind kind = MailFailureKind::None;
  int replyCode = 0;         // the refusing reply's code (400 to 599), else 0
  std::string enhancedCode;  // the reply's enhanced status code ("5.1.1"), else empty
  // A 4xx refusal: the server may take the message later (it is not sent again by itself).
  bool temporary() const { return replyCode >= 400 && replyCode < 500; }
  // "550 5.1.1 mailbox unknown": the codes there are, then our words for the kind.
  std::string summary() const;
};

struct MailResult {
  bool sent = false;  // the server accepted the message after DATA
  // Why not, in words for the user: our own check, the client's error, or the server's refusal with
  // its reply code and text. Shown to the operator only, never logged or recorded.
  std::string error;
  MailFailure failure;
};

// Sends message through account. Blocks until the server answered, the timeout passed, the
// application started to quit, or *cancel became true.
MailResult sendMail(const MailAccount& account, const MailMessage& message,
                    const std::atomic<bool>* cancel = nullptr);

// Whether an address can stand in the envelope and the headers as it is: not empty, with an "@", and
// without control characters, blanks, commas or angle brackets (which would add recipients, headers or
// commands).
bool isPlainMailAddress(const std::string& address);

// value as it may stand in a header: CR, LF and tab become blanks; every other control character
// (C0, DEL, and C1 in UTF-8) is dropped.
std::string headerValue(const std::string& value);

// The subject as a header value: headerValue, with anything outside printable ASCII encoded as RFC 2047
// UTF-8 words.
std::string encodeSubjectHeader(const std::string& subject);

}  // namespace plovik
