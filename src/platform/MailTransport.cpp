/*
 * Sends one message with its attachment to one recipient over SMTP through libcurl, blocking the
 * calling thread until it is done. sendMail first checks addresses, server and login without
 * touching the network, then builds the message, sets the options and performs the transfer. While
 * that runs, stopWhenAsked can end it and keepServerReply collects the last refusal. A failure is
 * then sorted by the server's refusing reply if there was one, otherwise by libcurl's own error,
 * into a kind that mailFailureWords puts into words.
 */
#include "platform/MailTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

#include "platform/MainThread.h"

namespace plovik {

namespace {

// A user name names the account as a password does: neither goes over a plain connection.
constexpr char kLoginNeedsTls[] =
    "A login (user name or password) is only sent over TLS: turn on SSL or STARTTLS, or empty the "
    "account name and password to send without logging in";

void initialiseCurlOnce() {
  static std::once_flag once;
  // Sending threads may arrive here together; the later ones wait until the one global set-up is
  // done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Three bytes fill a 24-bit group that is cut into four 6-bit digits; missing bytes count as
    // zero and their digits become "=". "Hi" gives the group 0x486900, the digits 18, 6 and 36,
    // and so "SGk=".
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

// RFC 5322 date in UTC, with English names whatever the process locale.
std::string mailDate() {
  static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  // tm_wday counts from Sunday as 0 and tm_mon from January as 0, which is the order of the two
  // tables.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string messageId(const std::string& from) {
  std::random_device device;
  char unique[40];
  // 24 hex digits, a dot and a ten-digit time make 35 characters, which with the terminator fit
  // the 40.
  std::snprintf(unique, sizeof unique, "%08x%08x%08x.%lld", device(), device(), device(),
                static_cast<long long>(std::time(nullptr)));
  // The part after the last @ serves as the domain of the id.
  const std::size_t at = from.rfind('@');
  std::string id = "<";
  id.append(unique)
      .append("@")
      .append(at == std::string::npos ? "localhost" : from.substr(at + 1))
      .append(">");
  return id;
}

// One deleter for the three libcurl types; the overload picks the matching free function.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
template <class T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

curl_slist* append(curl_slist* list, const std::string& line) {
  // libcurl copies the line, so a temporary may be passed. A null list starts a new one, and the
  // caller must go on with the returned head.
  curl_slist* grown = curl_slist_append(list, line.c_str());
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

// The server's replies as libcurl passes them on: each reply's lines, the last refusal (4xx or 5xx)
// kept whole; the closing QUIT's answer comes after it. Nothing we send passes through here, so no
// password is ever kept.
struct ServerReplies {
  std::string pending, refusal;
};

int keepServerReply(CURL*, curl_infotype type, char* data, std::size_t size, void* replies) {
  // libcurl also reports its own notes and the data sent here; only what the server sends is
  // looked at.
  if (type != CURLINFO_HEADER_IN) return 0;
  auto& kept = *static_cast<ServerReplies*>(replies);
  // The data has no terminating zero, so its size must be given.
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // A reply's lines read "250-..." until the last, "250 ...": kept as one line, the code once.
  const bool more = line.size() > 3 && line[3] == '-';
  // The code is taken from the first line only and the text from each. "550-5.1.1 No such"
  // followed by "550 user" becomes "550 5.1.1 No such user".
  if (kept.pending.empty()) kept.pending = line.substr(0, 3);
  if (line.size() > 4) kept.pending.append(1, ' ').append(line, 4);
  if (!more) {
    // The exchange empties pending, so the next reply starts with its own code; headerValue takes
    // out control characters before the text can reach an error message.
    std::string reply = headerValue(std::exchange(kept.pending, {}));
    // A reply that is no refusal leaves the earlier one standing.
    if (!reply.empty() && (reply[0] == '4' || reply[0] == '5')) kept.refusal = std::move(reply);
  }
  return 0;
}

int stopWhenAsked(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
  // A nonzero answer makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which clientFailureKind
  // reports as cancelled. With no flag given, only quitting stops the transfer.
  return isQuitting() || (flag != nullptr && flag->load()) ? 1 : 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The enhanced status code that opens the text of reply ("550 5.1.1 <...> unknown" gives "5.1.1"): a
// class that is the reply code's first digit, a subject and a detail of one to three digits each.
// Only these digits are taken, never the text that follows.
std::string enhancedStatusCode(const std::string& reply, int replyCode) {
  const std::string code = std::to_string(replyCode);
  // The kept refusal may be empty or belong to another code than the one libcurl reports; it is
  // then not used.
  if (reply.compare(0, code.size(), code) != 0) return {};
  std::size_t at = code.size();
  while (at < reply.size() && reply[at] == ' ') ++at;
  const std::size_t start = at;
  // The class must agree with the reply code: "550 4.1.1" gives nothing.
  if (at >= reply.size() || reply[at] != code[0] || at + 1 >= reply.size() || reply[at + 1] != '.') return {};
  at += 2;
  for (int part = 0; part < 2; ++part) {
    const std::size_t digits = at;
    while (at < reply.size() && isDigit(reply[at]) && at - digits < 3) ++at;
    // Refuses an empty part and one of more than three digits, such as the 1234 in "5.1234.1".
    if (at == digits || (at < reply.size() && isDigit(reply[at]))) return {};
    if (part == 0) {
      if (at >= reply.size() || reply[at] != '.') return {};
      ++at;
    }
  }
  // Refuses a code that runs on into other text, such as "5.1.1x".
  if (at < reply.size() && reply[at] != ' ') return {};
  return reply.substr(start, at - start);
}

// The kind of a refusal: by its enhanced status code where that names one, else by its reply code.
MailFailureKind refusalKind(int replyCode, const std::string& enhanced) {
  using Kind = MailFailureKind;
  // These replies concern the login and must be tested before the enhanced code: 454 with "4.7.0"
  // would otherwise match "7." below and count as spam.
  if (replyCode == 454 || replyCode == 530 || replyCode == 534 || replyCode == 535 || replyCode == 538)
    return Kind::LoginRefused;
  if (!enhanced.empty()) {
    // Drops the class and its dot, so "4.2.2" and "5.2.2" both read "2.2". This relies on
    // enhancedStatusCode having let through just one digit before the first dot.
    const std::string detail = enhanced.substr(2);
    // Exact details come before the prefix of their group, or the prefix would take them: "1.1" is
    // an unknown mailbox, while "1.10" falls to the general address refusal.
    if (detail == "1.1") return Kind::MailboxUnknown;
    if (detail == "1.7" || detail == "1.8") return Kind::SenderRefused;
    if (detail.starts_with("1.")) return Kind::AddressRefused;
    if (detail == "2.2") return Kind::MailboxFull;
    if (detail == "2.3" || detail == "3.4") return Kind::MessageTooLarge;
    if (detail.starts_with("2.")) return Kind::MailboxUnavailable;
    if (detail == "7.8" || detail == "7.9" || detail == "7.11") return Kind::LoginRefused;
    if (detail.starts_with("7.")) return Kind::RefusedAsSpam;
    if (detail.starts_with("6.")) return Kind::ContentRefused;
    if (detail.starts_with("3.") || detail.starts_with("4.") || detail.starts_with("5."))
      return Kind::ServerProblem;
  }
  // Reached without an enhanced code or with one that settles nothing: "5.0.0" with reply 550 ends
  // here as an unavailable mailbox.
  switch (replyCode) {
    case 450:
    case 550:
      return Kind::MailboxUnavailable;
    case 551:
    case 553:
      return Kind::AddressRefused;
    case 452:
      return Kind::MailboxFull;
    case 552:
      return Kind::MessageTooLarge;
    case 421:
    case 451:
      return Kind::ServerProblem;
    default:
      return Kind::Refused;
  }
}

// The kind of a failure without a refusing reply: the client's own error.
MailFailureKind clientFailureKind(CURLcode code) {
  using Kind = MailFailureKind;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return Kind::ServerNotFound;
    case CURLE_COULDNT_CONNECT:
      return Kind::ServerUnreachable;
    case CURLE_OPERATION_TIMEDOUT:
      return Kind::NoAnswer;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return Kind::NoSecureConnection;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      return Kind::ConnectionLost;
    case CURLE_LOGIN_DENIED:
      return Kind::LoginRefused;
    case CURLE_ABORTED_BY_CALLBACK:
      return Kind::Cancelled;
    default:
      return Kind::Failed;
  }
}

MailResult notSent(MailFailureKind kind, std::string error) {
  // Reply code 0 and an empty enhanced code say that no server reply stands behind this failure;
  // summary then leaves both out.
  return {false, std::move(error), {kind, 0, {}}};
}

}  // namespace

const char* mailFailureWords(MailFailureKind kind) {
  using Kind = MailFailureKind;
  switch (kind) {
    case Kind::None:
      return "sent";
    case Kind::NotSetUp:
      return "mail account not set up";
    case Kind::NotAnAddress:
      return "not a mail address";
    case Kind::AttachmentUnreadable:
      return "photo could not be read";
    case Kind::ServerNotFound:
      return "server not found";
    case Kind::ServerUnreachable:
      return "server unreachable";
    case Kind::NoAnswer:
      return "server did not answer in time";
    case Kind::NoSecureConnection:
      return "no secure connection";
    case Kind::ConnectionLost:
      return "connection lost";
    case Kind::LoginRefused:
      return "login refused";
    case Kind::MailboxUnknown:
      return "mailbox unknown";
    case Kind::MailboxFull:
      return "mailbox full";
    case Kind::MailboxUnavailable:
      return "mailbox unavailable";
    case Kind::AddressRefused:
      return "address refused";
    case Kind::SenderRefused:
      return "sender refused";
    case Kind::MessageTooLarge:
      return "message too large";
    case Kind::RefusedAsSpam:
      return "refused as spam or by policy";
    case Kind::ContentRefused:
      return "content refused";
    case Kind::ServerProblem:
      return "server problem";
    case Kind::Refused:
      return "refused";
    case Kind::Cancelled:
      return "cancelled";
    case Kind::Failed:
      return "sending failed";
  }
  // Only for a value outside the enumeration. The switch has no default, so that a compiler can
  // warn about a new kind without words.
  return "sending failed";
}

std::string MailFailure::summary() const {
  std::string text;
  // Reply 550 with code "5.1.1" and an unknown mailbox reads "550 5.1.1 mailbox unknown".
  if (replyCode > 0) text = std::to_string(replyCode) + " ";
  if (!enhancedCode.empty()) text += enhancedCode + " ";
  text += mailFailureWords(kind);
  if (temporary()) text += ", for now";
  return text;
}

bool isPlainMailAddress(const std::string& address) {
  if (address.empty() || address.find('@') == std::string::npos) return false;
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // sendMail puts the address unchanged into angle brackets and header lines. A control
    // character could end the line, a comma or space could make it several addresses, and a
    // bracket could close the pair early. Bytes of 0x80 and above pass.
    if (byte < 0x20 || byte == 0x7f || c == ' ' || c == ',' || c == '<' || c == '>') return false;
  }
  return true;
}

std::string headerValue(const std::string& value) {
  std::string clean;
  clean.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte == '\r' || byte == '\n' || byte == '\t') {
      // Each character becomes a space of its own, so a CR LF pair leaves two, and the value
      // cannot begin a new header line.
      clean += ' ';
    } else if (byte < 0x20 || byte == 0x7f) {
      continue;
    } else if (byte == 0xc2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(value[i + 1]) <= 0x9f) {
      ++i;  // U+0080 to U+009F, NEL among them
    } else {
      clean += value[i];
    }
  }
  return clean;
}

std::string encodeSubjectHeader(const std::string& subject) {
  // Cleaned before the test, so line breaks are already spaces and do not decide whether the
  // subject is encoded. An empty subject counts as plain.
  const std::string oneLine = headerValue(subject);
  const bool plain = std::all_of(oneLine.begin(), oneLine.end(),
                                 [](char c) { return static_cast<unsigned char>(c) <= 0x7e; });
  if (plain) return oneLine;
  // Encoded words of at most 45 bytes (75 characters encoded), never cut inside a UTF-8 character.
  std::string header;
  std::size_t start = 0;
  while (start < oneLine.size()) {
    // 45 bytes are a multiple of three and give 60 digits without padding, 72 characters with the
    // wrapping.
    std::size_t end = std::min(oneLine.size(), start + 45);
    // Steps back while the next word would begin with a continuation byte: after 44 ASCII bytes a
    // two-byte character would be split at 45, so the word ends at 44. The bound start + 1 keeps
    // the loop advancing even on malformed text made of continuation bytes alone.
    while (end < oneLine.size() && end > start + 1 &&
           (static_cast<unsigned char>(oneLine[end]) & 0xc0) == 0x80)
      --end;
    if (!header.empty()) header += ' ';
    // Readers drop the space between two adjacent encoded words, so the pieces join without a gap.
    header += "=?UTF-8?B?" + base64(oneLine.substr(start, end - start)) + "?=";
    start = end;
  }
  return header;
}

MailResult sendMail(const MailAccount& account, const MailMessage& message, const std::atomic<bool>* cancel) {
  using Kind = MailFailureKind;
  if (!isPlainMailAddress(message.to))
    return notSent(Kind::NotAnAddress, "The recipient is not a single plain mail address");
  if (!isPlainMailAddress(message.from))
    return notSent(Kind::NotSetUp, "The sender is not a single plain mail address");
  if (account.host.empty() || account.port <= 0 || account.port > 65535)
    return notSent(Kind::NotSetUp, "No mail server host or port");
  // A user name alone already counts as a login.
  const bool login = !account.userName.empty() || !account.password.empty();
  if (login && !account.implicitTls && !account.startTls) return notSent(Kind::NotSetUp, kLoginNeedsTls);

  initialiseCurlOnce();
  CurlPtr<CURL> curl(curl_easy_init());
  if (!curl) return notSent(Kind::Failed, "libcurl could not be started");
  CURL* c = curl.get();
  char errorText[CURL_ERROR_SIZE] = {};
  const std::string url = std::string(account.implicitTls ? "smtps://" : "smtp://") + account.host + ":" +
                          std::to_string(account.port);
  const std::string from = std::string("<").append(message.from).append(">");
  CurlPtr<curl_slist> recipients(append(nullptr, std::string("<").append(message.to).append(">")));
  CurlPtr<curl_slist> headers;
  // libcurl does not write these lines for a mail, so they are made here. The addresses have been
  // checked and the subject is cleaned and encoded, so none of the values can add a header line.
  for (const std::string& line :
       {"Date: " + mailDate(), "Message-ID: " + messageId(message.from), "From: " + message.from,
        "To: " + message.to, "Subject: " + encodeSubjectHeader(message.subject)})
    headers.reset(append(headers.release(), line));

  CurlPtr<curl_mime> mime(curl_mime_init(c));
  curl_mimepart* text = curl_mime_addpart(mime.get());
  // The explicit size lets zero bytes through, here and in the attachment; libcurl keeps its own
  // copy of both.
  curl_mime_data(text, message.body.data(), message.body.size());
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  curl_mimepart* attachment = curl_mime_addpart(mime.get());
  curl_mime_data(attachment, message.attachmentBytes.data(), message.attachmentBytes.size());
  // The name ends up in a header of the attachment's part, so it is cleaned like any header value.
  const std::string attachmentName = headerValue(message.attachmentName);
  curl_mime_filename(attachment, attachmentName.c_str());
  curl_mime_type(attachment, message.attachmentType.c_str());
  curl_mime_encoder(attachment, "base64");

  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // ALL makes the transfer fail when the server offers no STARTTLS, instead of going on in the
  // clear; the login check above depends on this.
  if (account.startTls) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 demands that the certificate carry the name of the host. A failed check ends as
  // CURLE_PEER_FAILED_VERIFICATION, reported as no secure connection.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!account.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, account.caFile.c_str());
  if (login) {
    curl_easy_setopt(c, CURLOPT_USERNAME, account.userName.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.c_str());
  }
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // libcurl takes the count as seconds, for the whole transfer including the connection. Either
  // limit ends as no answer in time.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(account.timeout.count()));
  // Despite its name this is needed for cancelling: libcurl calls the progress function only when
  // NOPROGRESS is 0.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, stopWhenAsked);
  // The option wants a pointer to non-const data; stopWhenAsked only reads the flag.
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
  ServerReplies replies;
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, keepServerReply);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
  // The debug function is called only in verbose mode; with it set, libcurl prints nothing to
  // stderr itself.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK) {
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    // The last reply may be a success, as when the connection breaks after a 250, or there may be
    // none, which gives 0. The server then refused nothing and the client's own error tells the
    // reason.
    if (reply < 400 || reply > 599)
      return notSent(clientFailureKind(code), errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
    MailResult refused;
    refused.failure.replyCode = static_cast<int>(reply);
    refused.failure.enhancedCode = enhancedStatusCode(replies.refusal, refused.failure.replyCode);
    refused.failure.kind = refusalKind(refused.failure.replyCode, refused.failure.enhancedCode);
    // With no refusal text kept, the bare reply code stands in for it.
    const std::string said = replies.refusal.empty() ? std::to_string(reply) : replies.refusal;
    refused.error =
        refused.failure.temporary()
            ? "The mail server refused it for now, a temporary failure (it is not sent again): " + said
            : "The mail server refused it: " + said;
    return refused;
  }
  // The server took the message after DATA; whatever the closing QUIT brings, it is on its way.
  return {true, {}, {}};
}

}  // namespace plovik
