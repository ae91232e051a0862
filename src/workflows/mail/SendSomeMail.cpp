/*
 * Turns the composition's settings into a mail account and sends one file through it as an
 * attachment. The sends all go through sendWithoutAlerts, which works from the request and setup
 * handed to it plus the shared stop flag; its callers differ in the thread they use and the alerts
 * they raise. The background and event sends get their setup on the main thread, before sending
 * starts. The destructor raises the flag, then joins the background threads, so none outlives the
 * object.
 */
#include "workflows/mail/SendSomeMail.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include "model/xml/SupportXml.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "platform/CredentialStore.h"
#include "platform/MainThread.h"

namespace plovik {

namespace {

constexpr int kDefaultAccountPort = 25;

std::string noSenderAddress() {
  return "No sender address is set: write it as sSenderAddress in " + supportXmlPath("Delivery.xml") +
         " (read again when the SMTP settings close), or use a mail address as the account name.";
}

// The one alert that tells how a send ended, naming why when it failed.
void showOutcome(const MailOutcome& outcome) {
  if (outcome.sent)
    showAlert("Mail Sent", "");
  else
    showAlert("Mail Failed to send", outcome.error);
}

}  // namespace

int portFromText(const std::string& text) {
  long long port = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    // The cap keeps a long row of digits from overflowing: "1234567" stops at 1000000, still above
    // any real port, while "587 tls" gives 587.
    port = std::min<long long>(port * 10 + (c - '0'), 1'000'000);
  }
  return static_cast<int>(port);
}

MailSetup mailSetupFrom(const PLVInfo& settings, const DeliveryConfiguration& configuration) {
  MailSetup setup;
  MailAccount& account = setup.account;
  if (settings.bDefaultSMTPServer) {
    // The default account's password goes over TLS as any other: STARTTLS is required on port 25.
    account.host = configuration.sDefaultSMTPHost;
    account.userName = configuration.sDefaultSMTPUser;
    account.password = credentialStore()
                           .lookup(defaultAccountCredential(configuration.sDefaultSMTPUser))
                           .value_or(std::string());
    account.port = kDefaultAccountPort;
    account.startTls = true;
  } else {
    account.host = settings.sSMTPHost;
    account.userName = settings.sSMTPAccountName;
    account.password = settings.SMTPPassword();
    account.port = portFromText(settings.sSMTPort);
    account.implicitTls = settings.bSMTPSSL;
    // Implicit TLS wins when both options are set, so the user's account never asks for both.
    account.startTls = settings.bSMTPTSL && !settings.bSMTPSSL;
  }
  setup.from = configuration.sSenderAddress;
  // An account name that is no mail address leaves from empty, and sendWithoutAlerts then refuses
  // the send.
  if (setup.from.empty() && isPlainMailAddress(account.userName)) setup.from = account.userName;
  return setup;
}

void showMessageFailedToSend() { alerts().show({"Error", "Message Failed to Send", {"OK"}}); }

SendSomeMail::SendSomeMail(SystemInfo& composition, DeliveryConfiguration configuration)
    : composition_(composition), configuration_(std::move(configuration)) {}

SendSomeMail::~SendSomeMail() {
  // Set before the joins: sendMail is given this flag, and without it each join could last as long
  // as its send. The sending threads never take flightsMutex_, so holding it here cannot block
  // them.
  stopping_ = true;
  std::lock_guard lock(flightsMutex_);
  for (Flight& flight : flights_) flight.thread.join();
}

void SendSomeMail::reloadConfiguration() { configuration_ = loadDeliveryConfiguration(); }

MailSetup SendSomeMail::currentSetup() const {
  MailSetup setup = mailSetupFrom(*composition_.oPLVInfo, configuration_);
  setup.account.caFile = caFile_;
  return setup;
}

bool SendSomeMail::SendMailNow(const MailRequest& request, const MailSetup& setup) {
  const MailOutcome outcome = sendWithoutAlerts(request, setup);
  if (!outcome.attachmentUnreadable) showOutcome(outcome);
  return outcome.sent;
}

MailOutcome SendSomeMail::sendWithoutAlerts(const MailRequest& request, const MailSetup& setup) {
  MailOutcome outcome;
  QFile file(QString::fromStdString(request.attachmentPath));
  if (!file.open(QIODevice::ReadOnly)) {
    outcome.attachmentUnreadable = true;
    outcome.failure.kind = MailFailureKind::AttachmentUnreadable;
    outcome.error = "The mail's attachment cannot be read: " + file.errorString().toStdString();
    qWarning("%s", outcome.error.c_str());
    return outcome;
  }
  MailMessage message;
  message.from = setup.from;
  message.to = request.to;
  message.subject = request.subject;
  message.body = request.body;
  message.attachmentName =
      request.attachmentName.empty() ? QFileInfo(file).fileName().toStdString() : request.attachmentName;
  message.attachmentBytes = file.readAll().toStdString();
  // Without a sender sendMail is not called; the refusal takes the same path below as a send that
  // failed.
  const MailResult result = setup.from.empty()
                                ? MailResult{false, noSenderAddress(), {MailFailureKind::NotSetUp, 0, {}}}
                                : sendMail(setup.account, message, &stopping_);
  if (!result.sent) {
    outcome.error = result.error;
    outcome.failure = result.failure;
    qWarning("Mail Failed to send: %s", outcome.failure.summary().c_str());
    return outcome;
  }
  qInfo("Mail with attachments sent!");
  outcome.sent = true;
  return outcome;
}

void SendSomeMail::sendInBackground(const MailRequest& request, std::function<void(bool)> done) {
  // Read before the thread exists, so later changes to the settings do not touch this send.
  MailSetup setup = currentSetup();
  std::lock_guard lock(flightsMutex_);
  // A finished thread must be joined before its entry goes, since destroying a joinable
  // std::thread ends the program.
  std::erase_if(flights_, [](Flight& flight) {
    if (!flight.done->load()) return false;
    flight.thread.join();
    return true;
  });
  // Shared by the thread and its Flight, so the flag stays in place when the vector moves its
  // entries.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([this, request, setup = std::move(setup), done = std::move(done), finished] {
    const MailOutcome outcome = sendWithoutAlerts(request, setup);
    showOutcome(outcome);
    if (done) postToMain([done, sent = outcome.sent] { done(sent); });
    // The thread's last step: once this reads true, the join at a later send has next to nothing
    // to wait for.
    finished->store(true);
  });
  flights_.push_back({std::move(thread), std::move(finished)});
}

bool SendSomeMail::sendEventMail(const std::string& attachmentPath, const std::string& address) {
  MailRequest request;
  MailSetup setup;
  request.attachmentPath = attachmentPath;
  request.to = address;
  // The settings belong to the main thread: they are read there, whole, before the send starts.
  if (!postToMainAndWait([&] {
        // Writing to the caller's locals by reference relies on the call waiting for this
        // callback.
        request.subject = composition_.oPLVInfo->sEventModeEmailTitle;
        request.body = composition_.oPLVInfo->sEventModeEmailBody;
        setup = currentSetup();
      }))
    return false;
  const bool sent = SendMailNow(request, setup);
  // For an unreadable attachment SendMailNow raises no alert, so this is the only one shown.
  if (!sent) showMessageFailedToSend();
  return sent;
}

}  // namespace plovik
