#pragma once
// The mail sender of a composition: a composite as the one attachment of a message, through the
// user's SMTP account or the installation's default one. Each send takes the account and the message
// whole when it starts, so sends on several threads never share a half-prepared message.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MailTransport.h"
#include "workflows/mail/DeliveryConfiguration.h"

namespace plovik {

class SystemInfo;
struct PLVInfo;

// What one send needs besides the account.
struct MailRequest {
  std::string to, subject, body, attachmentPath;
  // The attachment's name in the message; empty: the file's own name.
  std::string attachmentName;
};

// The account a send uses, from the settings: the user's (password from the credential store) or, with
// the default-server option, the installation's default account on port 25 with STARTTLS required.
// The sender is the configured address, else the account's name when it is an address.
struct MailSetup {
  MailAccount account;
  std::string from;
};
MailSetup mailSetupFrom(const PLVInfo& settings, const DeliveryConfiguration& configuration);

// What became of one send. error says why it did not go out (our own check, the client's error or the
// server's reply) for the operator; failure says it for logs and records, which must never hold a
// guest's address: its kind and the server's codes only.
struct MailOutcome {
  bool sent = false;
  bool attachmentUnreadable = false;
  std::string error;
  MailFailure failure;
};

// The port as typed: the whole number its leading digits make, 0 without any.
int portFromText(const std::string& text);

class SendSomeMail {
 public:
  // composition: whose settings the main-thread sends read (not owned).
  SendSomeMail(SystemInfo& composition, DeliveryConfiguration configuration);
  // Stops the sends in flight (libcurl gives up at once) and waits for them.
  ~SendSomeMail();
  SendSomeMail(const SendSomeMail&) = delete;
  SendSomeMail& operator=(const SendSomeMail&) = delete;

  // Sends request through setup and blocks; any thread. Reading the attachment failing logs and answers
  // false; a failed send also logs why (our own check, the client's error or the server's reply, which
  // tells a temporary refusal) and raises "Mail Failed to send" with it; a sent message logs "Mail with
  // attachments sent!" and raises "Mail Sent".
  bool SendMailNow(const MailRequest& request, const MailSetup& setup);
  // The same send, logged the same way, without an alert: for deliveries that report their outcome
  // elsewhere, so no box takes the operator's clicks.
  MailOutcome sendWithoutAlerts(const MailRequest& request, const MailSetup& setup);

  // Main thread: takes the account from the composition's settings now and sends on a thread of its
  // own, logged as SendMailNow logs; one alert tells the outcome: "Mail Sent", or "Mail Failed to
  // send" with why, an unreadable attachment too. done(sent) then runs on the main thread.
  void sendInBackground(const MailRequest& request, std::function<void(bool)> done);

  // The event mail of a rendered job, from the event thread: subject and body are the event settings
  // of the composition, read on the main thread together with the account. A failure raises "Error"
  // with "Message Failed to Send". Gives up when the application quits.
  bool sendEventMail(const std::string& attachmentPath, const std::string& address);

  // The configuration every send and panel reads; main thread.
  const DeliveryConfiguration& configuration() const { return configuration_; }
  // Main thread: reads "Delivery.xml" again, so a sender address or default account written there
  // serves without a restart.
  void reloadConfiguration();
  // Main thread: the account of the composition's settings, as a send started now would use it.
  MailSetup currentSetup() const;
  // A further trusted certificate file for every send (tests' own authority).
  void setCertificateAuthorityFile(std::string path) { caFile_ = std::move(path); }

 private:
  SystemInfo& composition_;
  DeliveryConfiguration configuration_;
  std::string caFile_;
  std::atomic<bool> stopping_{false};
  // Sends running on threads of their own; finished ones are joined at the next send.
  struct Flight {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex flightsMutex_;
  std::vector<Flight> flights_;
};

// The alert after a send that did not go out.
void showMessageFailedToSend();

}  // namespace plovik
