// Mail through a real SMTP server (aiosmtpd on 127.0.0.1, see support/SmtpTestServer.h).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <thread>

#include "model/xml/SupportXml.h"
#include "model/composition/SystemInfo.h"
#include "platform/MailTransport.h"
#include "support/FakeCredentialStore.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RecordingAlerts.h"
#include "support/SmtpTestServer.h"
#include "support/TempHome.h"
#include "workflows/mail/SendSomeMail.h"

namespace plovik {
namespace {

using Server = test::SmtpTestServer;

// Servers that demand a login are started with this pair, and useAccount stores the same pair in
// the settings. A test that wants the login to fail passes another password to useAccount.
constexpr char kUser[] = "studio@example.test";
constexpr char kPassword[] = "s3cret pass";

class Mail : public test::TempHomeTest {
 protected:
  void SetUp() override {
    composition_ = std::make_unique<SystemInfo>();
    configuration_.sSenderAddress = "photos@example.test";
    mail_ = std::make_unique<SendSomeMail>(*composition_, configuration_);
    // This makes the test server's certificate acceptable to mails sent through sendEventMail. A
    // MailSetup handed to SendMailNow does not pick it up and has to carry its own caFile.
    mail_->setCertificateAuthorityFile(Server::certificateFile());
    // Bytes that would break a careless encoder: NUL, line ends, high bytes.
    photo_ = std::string("\xff\xd8\xff\xe0\0\r\n.\r\nJFIF", 14) + std::string(5000, '\x7f') + "\n.\n";
    attachment_ = (temp_.root() / "1234.jpg").string();
    test::writeFileBytes(attachment_, photo_);
  }

  // The user's account on server, as the SMTP panel stores it.
  void useAccount(const Server& server, bool ssl, bool startTls, const char* password = kPassword) {
    // Only the settings change here. sendEventMail works from them, while tests calling
    // SendMailNow first turn them into a MailSetup with mailSetupFrom. The port is stored as text,
    // as the panel's field holds it.
    PLVInfo& settings = *composition_->oPLVInfo;
    settings.bDefaultSMTPServer = false;
    settings.sSMTPHost = "127.0.0.1";
    settings.sSMTPAccountName = kUser;
    settings.sSMTPort = std::to_string(server.port());
    settings.bSMTPSSL = ssl;
    settings.bSMTPTSL = startTls;
    settings.SetSMTPPassword(password);
  }

  // The account of server without a login, and the sender from.
  static MailSetup withoutLogin(const Server& server, const std::string& from = "photos@example.test") {
    // User name, password and both TLS switches keep their defaults, which a plain server accepts.
    // Passing an empty from gives the case of a missing sender.
    MailSetup setup;
    setup.account.host = "127.0.0.1";
    setup.account.port = server.port();
    setup.from = from;
    return setup;
  }

  // The subject holds a line feed and non-ASCII letters on purpose: it has to arrive as one line,
  // with a space where the line feed was.
  MailRequest request(const std::string& to = "guest@example.test") const {
    return {to, "Grüße vom Fest\nzweite Zeile", "Hallo — your photo.\n", attachment_, ""};
  }

  // Declared first so that it outlives the objects below: members are destroyed in reverse order,
  // and mail_ goes before the composition_ and configuration_ it was built from.
  test::FakeCredentialStore credentials_;
  std::unique_ptr<SystemInfo> composition_;
  DeliveryConfiguration configuration_;
  std::unique_ptr<SendSomeMail> mail_;
  // photo_ is 14 + 5000 + 3 = 5017 bytes. The 14 is given explicitly because the literal contains
  // a NUL, where a plain C string would end. Its CR LF, dot, CR LF is also SMTP's end-of-data
  // mark, so sending it raw would cut the mail short.
  std::string photo_, attachment_;
};

// mode is what the server speaks, ssl and startTls are what the client's settings ask for. They
// have to agree for a mail to get through.
struct TlsCase {
  const char* name;
  Server::Mode mode;
  bool ssl, startTls;
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const TlsCase& c, std::ostream* out) { *out << c.name; }

class MailOverTls : public Mail, public ::testing::WithParamInterface<TlsCase> {};

// The same mail is sent twice to one server: first without the test authority, which must fail,
// then with it. The single message at the end therefore has to come from the second attempt.
TEST_P(MailOverTls, LogsInAndDeliversTheAttachmentByteForByte) {
  Server server(GetParam().mode, kUser, kPassword);
  ASSERT_TRUE(server.started()) << server.error();
  useAccount(server, GetParam().ssl, GetParam().startTls);
  test::RecordingAlerts alerts;
  // From a thread of its own, as the panel and event mode send.
  bool sent = false;
  std::thread sending(
      [&] { sent = mail_->SendMailNow(request(), mailSetupFrom(*composition_->oPLVInfo, configuration_)); });
  // sent is a plain bool written by the other thread, so it may only be read after the join.
  sending.join();
  // The transport's own certificate file is the test authority only through the sender object.
  ASSERT_FALSE(sent) << "a certificate nobody trusts must not be accepted";
  EXPECT_TRUE(server.messages().empty());

  // The lambda is called on the spot to build the setup. It differs from the refused one only in
  // caFile, which pins the first failure on the certificate.
  EXPECT_TRUE(mail_->SendMailNow(request(), [&] {
    MailSetup setup = mailSetupFrom(*composition_->oPLVInfo, configuration_);
    setup.account.caFile = Server::certificateFile();
    return setup;
  }()));
  // The recorder lives across both attempts, so the order matters: the failure from the other
  // thread comes first, then the success.
  EXPECT_EQ(alerts.titles(), (std::vector<std::string>{"Mail Failed to send", "Mail Sent"}));
  const std::vector<QJsonObject> messages = server.messages();
  ASSERT_EQ(messages.size(), 1u);
  const QJsonObject& message = messages[0];
  EXPECT_EQ(message["login"].toString(), kUser);
  EXPECT_EQ(message["mail_from"].toString(), "photos@example.test");
  EXPECT_EQ(message["rcpt_tos"].toArray().size(), 1);
  EXPECT_EQ(message["rcpt_tos"].toArray().at(0).toString(), "guest@example.test");
  EXPECT_EQ(message["subject"].toString(), QString::fromUtf8("Grüße vom Fest zweite Zeile"));
  EXPECT_EQ(message["body"].toString().trimmed(), QString::fromUtf8("Hallo — your photo."));
  EXPECT_TRUE(message["date"].toBool());
  EXPECT_TRUE(message["message_id"].toBool());
  EXPECT_EQ(message["attachment_name"].toString(), "1234.jpg");
  EXPECT_EQ(message["attachment_type"].toString(), "image/jpeg");
  EXPECT_EQ(server.attachment(0), photo_);
}

// The name function gives the instances readable suffixes, StartTls and ImplicitTls. GoogleTest
// requires them to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Modes, MailOverTls,
                         ::testing::Values(TlsCase{"StartTls", Server::Mode::StartTls, false, true},
                                           TlsCase{"ImplicitTls", Server::Mode::Smtps, true, false}),
                         [](const ::testing::TestParamInfo<TlsCase>& info) {
                           return std::string(info.param.name);
                         });

// Two alerts are expected in this order: the one for the failed send, then sendEventMail's own
// general error. The test checks the text of the second, at index 1.
TEST_F(Mail, AWrongPasswordFailsTheEventMailWithBothAlerts) {
  Server server(Server::Mode::StartTls, kUser, kPassword);
  ASSERT_TRUE(server.started()) << server.error();
  useAccount(server, false, true, "wrong");
  composition_->oPLVInfo->sEventModeEmailTitle = "Your photo";
  test::RecordingAlerts alerts;
  EXPECT_FALSE(mail_->sendEventMail(attachment_, "guest@example.test"));
  EXPECT_EQ(alerts.titles(), (std::vector<std::string>{"Mail Failed to send", "Error"}));
  EXPECT_EQ(alerts.shown().at(1).message, "Message Failed to Send");
  EXPECT_TRUE(server.messages().empty());
}

// Nothing goes out, and no password travels, unless TLS to a verified server is in place first.
TEST_F(Mail, NothingIsSentWithoutVerifiedTls) {
  struct Case {
    const char* name;
    Server::Mode server;
    bool ssl, startTls;
  };
  // Each row has a plain server and, through useAccount's default, a stored password. The client
  // must give up when STARTTLS is not offered, when no TLS is set at all, and when its TLS
  // handshake meets a server speaking plain SMTP. Falling back to plain text would deliver the
  // mail and fail the test.
  for (const Case c : {Case{"STARTTLS asked, server offers none", Server::Mode::Plain, false, true},
                       Case{"no TLS with a password", Server::Mode::Plain, false, false},
                       Case{"SSL asked, server speaks plain SMTP", Server::Mode::Plain, true, false}}) {
    Server server(c.server, kUser, kPassword);
    ASSERT_TRUE(server.started()) << server.error();
    useAccount(server, c.ssl, c.startTls);
    test::RecordingAlerts alerts;
    EXPECT_FALSE(mail_->sendEventMail(attachment_, "guest@example.test")) << c.name;
    EXPECT_TRUE(server.messages().empty()) << c.name;
  }
}

// Over a plain connection a login of any kind is refused, and the alert names what makes it a login
// and both ways out; without one the same server takes the message.
TEST_F(Mail, ALoginWithoutTlsIsRefusedNamingTheLoginAndHowToSendWithoutIt) {
  constexpr char kRefusal[] =
      "A login (user name or password) is only sent over TLS: turn on SSL or STARTTLS, or empty the "
      "account name and password to send without logging in";
  // Either half of a login is enough for a refusal, so user name and password are tried separately
  // and together. The last row has neither and shows that the server itself takes mail.
  const struct {
    const char *user, *password;
    bool sent;
  } cases[] = {{kUser, "", false}, {"", kPassword, false}, {kUser, kPassword, false}, {"", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "user '" << c.user << "', password '" << c.password << "'");
    Server server(Server::Mode::Plain, "", "");
    ASSERT_TRUE(server.started()) << server.error();
    test::RecordingAlerts alerts;
    MailSetup setup = withoutLogin(server);
    setup.account.userName = c.user;
    setup.account.password = c.password;
    EXPECT_EQ(mail_->SendMailNow(request(), setup), c.sent);
    const std::vector<AlertRequest> shown = alerts.shown();
    // One attempt gives exactly one alert, whether it succeeds or not. The assertion also protects
    // the index 0 below.
    ASSERT_EQ(shown.size(), 1u);
    if (c.sent)
      EXPECT_EQ(shown[0].title, "Mail Sent");
    else
      EXPECT_EQ(shown[0].message, kRefusal);
    EXPECT_EQ(server.messages().size(), c.sent ? 1u : 0u);
  }
}

TEST_F(Mail, RecipientsThatWouldAddCommandsOrAddressesAreRefused) {
  // Server and login are good here, so a refusal can only be due to the recipient.
  Server server(Server::Mode::StartTls, kUser, kPassword);
  ASSERT_TRUE(server.started()) << server.error();
  useAccount(server, false, true);
  test::RecordingAlerts alerts;
  // Nine recipients: line breaks, a second address, an inner space, angle brackets, nothing at
  // all, a missing at sign and two control characters. The last literal is split because a hex
  // escape takes every hex digit that follows, and the e of "est" would become part of \x7f.
  for (const char* to : {"guest@example.test\r\nRCPT TO:<other@example.test>", "guest@example.test\nX",
                         "guest@example.test, other@example.test", "guest @example.test",
                         "<guest@example.test>", "", "no-at-sign", "guest@example.test\x0b", "gu\x7f" "est@example.test"})
    EXPECT_FALSE(mail_->sendEventMail(attachment_, to)) << to;
  EXPECT_TRUE(server.messages().empty());
}

TEST_F(Mail, TheAttachmentMustBeReadable) {
  Server server(Server::Mode::StartTls, kUser, kPassword);
  ASSERT_TRUE(server.started()) << server.error();
  useAccount(server, false, true);
  test::RecordingAlerts alerts;
  EXPECT_FALSE(mail_->sendEventMail((temp_.root() / "missing.jpg").string(), "guest@example.test"));
  // Only the general error appears, without the "Mail Failed to send" that a wrong password also
  // brings: the unreadable file stops the mail before a send is reported as failed.
  EXPECT_EQ(alerts.titles(), (std::vector<std::string>{"Error"}));
  EXPECT_TRUE(server.messages().empty());
}

// A refusal's code and text reach the alert and the log (never the guest's address), and a 4xx says
// it was temporary.
TEST_F(Mail, ARefusalSaysWhatTheServerAnswered) {
  const struct {
    const char* reply;
    bool temporary;
  } cases[] = {{"451 4.3.0 Mailbox busy, try later", true},
               {"550 5.7.1 Not taken for the test", false},
               {"550 5.1.1 <guest@example.test>: Recipient address rejected", false}};
  for (const auto& c : cases) {
    Server server(Server::Mode::Plain, "", "", 1, c.reply);
    ASSERT_TRUE(server.started()) << server.error();
    test::RecordingAlerts alerts;
    const MailSetup setup = withoutLogin(server);
    std::vector<std::string> logged;
    {
      // The capture covers just this one send, and its lines are copied out before it ends.
      test::LogCapture capture;
      EXPECT_FALSE(mail_->SendMailNow(request(), setup)) << c.reply;
      logged = capture.lines();
    }
    ASSERT_FALSE(logged.empty());
    // The first ten characters are the reply code, the extended code and a space, such as "550
    // 5.7.1 ". The log cannot be searched for the full reply, because the third row's contains the
    // guest's address, which the log leaves out.
    EXPECT_NE(logged.back().find(std::string(c.reply).substr(0, 10)), std::string::npos) << logged.back();
    for (const std::string& line : logged) EXPECT_EQ(line.find("guest@example.test"), std::string::npos) << line;
    const std::vector<AlertRequest> shown = alerts.shown();
    ASSERT_EQ(shown.size(), 1u) << c.reply;
    EXPECT_EQ(shown[0].title, "Mail Failed to send");
    // Unlike the log, the alert carries the reply unshortened, in the third row with the address
    // in it.
    EXPECT_NE(shown[0].message.find(c.reply), std::string::npos) << shown[0].message;
    // Compared both ways: the 451 must be called temporary, and the two 550 replies must not.
    EXPECT_EQ(shown[0].message.find("temporary") != std::string::npos, c.temporary) << shown[0].message;
    EXPECT_TRUE(server.messages().empty());
  }
}

TEST_F(Mail, WithoutASenderTheAlertSaysWhereToSetIt) {
  Server server(Server::Mode::Plain, "", "");
  ASSERT_TRUE(server.started()) << server.error();
  test::RecordingAlerts alerts;
  EXPECT_FALSE(mail_->SendMailNow(request(), withoutLogin(server, "")));
  ASSERT_EQ(alerts.titles(), std::vector<std::string>{"Mail Failed to send"});
  const std::string message = alerts.shown()[0].message;
  // The alert has to name both the setting and the full path of the file that holds it, so the
  // user can find the place without help.
  EXPECT_NE(message.find("sSenderAddress"), std::string::npos) << message;
  EXPECT_NE(message.find(supportXmlPath("Delivery.xml")), std::string::npos) << message;
}

// This test stands outside the Mail fixture, so it brings its own temporary home and credential
// store. The store is never handed to mailSetupFrom; constructing it is enough for the lookup to
// use it.
TEST(MailSetup, TheDefaultAccountUsesPort25WithStartTlsAndTheStoredPassword) {
  test::TempHome home;
  test::FakeCredentialStore credentials;
  DeliveryConfiguration configuration;
  configuration.sDefaultSMTPHost = "mail.example.test";
  configuration.sDefaultSMTPUser = "plovik";
  credentials.secrets[defaultAccountCredential("plovik")] = "default secret";
  PLVInfo settings;
  settings.bDefaultSMTPServer = true;
  // Host, port 465 and SSL belong to the user's own account and are decoys: with the default
  // server chosen, none of them may show up in the setup.
  settings.sSMTPHost = "ignored.example.test";
  settings.sSMTPort = "465";
  settings.bSMTPSSL = true;
  const MailSetup setup = mailSetupFrom(settings, configuration);
  EXPECT_EQ(setup.account.host, "mail.example.test");
  EXPECT_EQ(setup.account.userName, "plovik");
  EXPECT_EQ(setup.account.password, "default secret");
  EXPECT_EQ(setup.account.port, 25);
  EXPECT_TRUE(setup.account.startTls);
  EXPECT_FALSE(setup.account.implicitTls);
  // Without a configured sender the account's name serves, when it is an address.
  EXPECT_EQ(setup.from, "");
  settings.bDefaultSMTPServer = false;
  settings.sSMTPAccountName = "me@example.test";
  EXPECT_EQ(mailSetupFrom(settings, configuration).from, "me@example.test");
}

// Reading stops at the first character that is no digit, so "465 (SSL)" gives 465. Text without
// leading digits gives 0, not an error.
TEST(MailSetup, ThePortIsTheWholeNumberOfItsLeadingDigits) {
  EXPECT_EQ(portFromText("587"), 587);
  EXPECT_EQ(portFromText("465 (SSL)"), 465);
  EXPECT_EQ(portFromText("smtp"), 0);
  EXPECT_EQ(portFromText(""), 0);
}

// Values from outside (a shot's file name, a typed subject) cannot end their header line: the message
// arrives with exactly the headers we build, each value on its own line.
TEST_F(Mail, HeaderValuesCannotAddHeaders) {
  Server server(Server::Mode::Plain, "", "");
  ASSERT_TRUE(server.started()) << server.error();
  test::RecordingAlerts alerts;
  MailRequest evil = request();
  // CR and LF each become a space, hence the two spaces after "Party" in the expected subject. The
  // other control characters, including the two-byte UTF-8 form of U+0085, vanish without leaving
  // a space.
  evil.subject = "Party\r\nX-Injected: subject\x01\x7f\xc2\x85 end";
  evil.attachmentName = "evil\r\nX-Injected: yes\n\tContent-Type: text/html_1003.jpg";
  ASSERT_TRUE(mail_->SendMailNow(evil, withoutLogin(server)));
  const std::vector<QJsonObject> messages = server.messages();
  ASSERT_EQ(messages.size(), 1u);
  const QJsonObject& message = messages[0];
  // Joins the names in order of arrival, so one comparison catches an added, missing or moved
  // header.
  const auto names = [](const QJsonValue& list) {
    QStringList all;
    for (const QJsonValue& name : list.toArray()) all << name.toString();
    return all.join(',').toStdString();
  };
  EXPECT_EQ(names(message["header_names"]), "Content-Type,Mime-Version,Date,Message-ID,From,To,Subject");
  const QJsonArray parts = message["part_header_names"].toArray();
  // The parts are the text and the attachment. Each has its own header list, and the hostile file
  // name could add a line to the second one.
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(names(parts[0]), "Content-Type,Content-Transfer-Encoding");
  EXPECT_EQ(names(parts[1]), "Content-Disposition,Content-Type,Content-Transfer-Encoding");
  EXPECT_EQ(message["subject"].toString(), "Party  X-Injected: subject end");
  EXPECT_EQ(message["attachment_name"].toString(), "evil  X-Injected: yes  Content-Type: text/html_1003.jpg");
  EXPECT_EQ(server.attachment(0), photo_);
}

// Plain ASCII stays readable, while anything else becomes a Base64 encoded word: "Grüße" is 7
// bytes in UTF-8, which gives 12 characters including two padding signs.
TEST(MailHeaders, TheSubjectStaysOnOneLine) {
  EXPECT_EQ(encodeSubjectHeader("Your photo\r\nBcc: x@example.test"), "Your photo  Bcc: x@example.test");
  EXPECT_EQ(encodeSubjectHeader("Grüße"), "=?UTF-8?B?R3LDvMOfZQ==?=");
  // Control characters are dropped before encoding: they never reach a reader's screen either.
  EXPECT_EQ(encodeSubjectHeader("Gr\x1büße\x7f"), "=?UTF-8?B?R3LDvMOfZQ==?=");
}

}  // namespace
}  // namespace plovik
