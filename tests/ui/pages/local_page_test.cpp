// The page of the web views on the real web engine, offscreen: what it loads, what it refuses, and
// the links and script alerts it hands on.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>

#include "../WebClick.h"
#include "support/Files.h"
#include "support/PumpEvents.h"
#include "support/RecordingAlerts.h"
#include "ui/pages/LocalPage.h"

namespace plovik {
namespace {

class LocalPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // The view is the page's parent and deletes it, so page_ is a plain pointer.
    page_ = new LocalPage(&view_);
    view_.setPage(page_);
    view_.resize(600, 400);
    view_.show();
    page_->setRoot(QUrl::fromLocalFile(folder_.path()));
    connect();
  }
  void connect() {
    // Successes and failures are counted apart: load() waits on their sum, while the tests check
    // that a refusal adds no success.
    QObject::connect(page_, &QWebEnginePage::loadFinished,
                     [this](bool ok) { (ok ? loadedOk_ : loadedFailed_)++; });
  }
  QUrl write(const QString& name, const std::string& html) {
    test::writeFileBytes((folder_.path() + "/" + name).toStdString(), html);
    return QUrl::fromLocalFile(folder_.path() + "/" + name);
  }
  // True means that the load ended, well or badly, not that it succeeded. The sum is taken before
  // the load starts, so loads that ended earlier do not satisfy the wait.
  bool load(const QUrl& url) {
    const int before = loadedOk_ + loadedFailed_;
    page_->load(url);
    return test::pumpUntil([&] { return loadedOk_ + loadedFailed_ > before; });
  }
  QTemporaryDir folder_;
  QWebEngineView view_;
  LocalPage* page_ = nullptr;
  int loadedOk_ = 0;
  int loadedFailed_ = 0;
};

TEST_F(LocalPageTest, ClickedLinkIsRefusedAndHandedOver) {
  std::vector<QString> links;
  // The relative href "3" is resolved against the page's own URL, so the handler gets a full file
  // URL whose last part is "3".
  page_->setLinkHandler([&](const QUrl& url) { links.push_back(url.fileName()); });
  ASSERT_TRUE(load(write("Page.htm",
                         "<html><body><a href=\"3\"><input type=\"button\" value=\"Select\" id=\"b\" /></a>"
                         "</body></html>")));
  ASSERT_EQ(loadedOk_, 1);

  ASSERT_TRUE(test::clickElement(view_, "#b"));
  // The click reaches the page through the event loop, so the handler runs some time after
  // clickElement returns.
  ASSERT_TRUE(test::pumpUntil([&] { return !links.empty(); }));
  EXPECT_EQ(links, std::vector<QString>{"3"});
  EXPECT_EQ(page_->refusedCount(), 1);
  // The page stays where it was: the refused navigation is no successful load.
  test::pumpUntil([&] { return loadedFailed_ > 0; });
  EXPECT_EQ(loadedOk_, 1);
  EXPECT_EQ(page_->url().fileName(), "Page.htm");
}

TEST_F(LocalPageTest, LoadsOnlyInsideItsFolder) {
  QSignalSpy ok(page_, &LocalPage::loadedOk);
  // The page inside the folder comes first, so that the refusals after it have a shown page to
  // leave in place. The third URL starts with the folder's path but climbs out of it through "..",
  // which a plain prefix comparison would let through.
  struct Case {
    QUrl url;
    bool loads;
  } cases[] = {
      {write("Inside.htm", "<html><body>in</body></html>"), true},
      {QUrl("file:///etc/hostname"), false},
      {QUrl::fromLocalFile(folder_.path() + "/../../etc/hostname"), false},
      {QUrl("http://127.0.0.1:9/page.htm"), false},
      {QUrl("https://127.0.0.1:9/page.htm"), false},
  };
  for (const Case& c : cases) {
    // Both counters run on through the loop, so each case is judged by its difference: an allowed
    // URL adds one success and no refusal, a refused one the reverse.
    const int okBefore = ok.count();
    const int refusedBefore = page_->refusedCount();
    ASSERT_TRUE(load(c.url)) << c.url.toString().toStdString();
    EXPECT_EQ(ok.count() - okBefore, c.loads ? 1 : 0) << c.url.toString().toStdString();
    EXPECT_EQ(page_->refusedCount() - refusedBefore, c.loads ? 0 : 1) << c.url.toString().toStdString();
  }
  EXPECT_EQ(page_->url().fileName(), "Inside.htm");
}

TEST_F(LocalPageTest, HttpsSiteRootAllowsOnlyThatSiteOverHttps) {
  // Nothing is loaded here; isInsideRoot is asked directly, so no network is needed. The host
  // compares without regard to case, while the scheme, host and folder must all match.
  // "/Docs/../Other/x.htm" is judged as "/Other/x.htm" and so falls outside "/Docs/".
  page_->setRoot(QUrl("https://help.example.org/Docs/"));
  EXPECT_TRUE(page_->isInsideRoot(QUrl("https://help.example.org/Docs/Index.htm")));
  EXPECT_TRUE(page_->isInsideRoot(QUrl("https://HELP.example.org/Docs/a/b.htm")));
  EXPECT_FALSE(page_->isInsideRoot(QUrl("http://help.example.org/Docs/Index.htm")));
  EXPECT_FALSE(page_->isInsideRoot(QUrl("https://help.example.org/Other/Index.htm")));
  EXPECT_FALSE(page_->isInsideRoot(QUrl("https://help.example.org/Docs/../Other/x.htm")));
  EXPECT_FALSE(page_->isInsideRoot(QUrl("https://evil.example.org/Docs/Index.htm")));
  EXPECT_FALSE(page_->isInsideRoot(QUrl("file:///etc/hostname")));
  // A root over plain http admits nothing, not even a page of its own site.
  page_->setRoot(QUrl("http://help.example.org/"));
  EXPECT_FALSE(page_->isInsideRoot(QUrl("http://help.example.org/Index.htm")));
}

TEST_F(LocalPageTest, ScriptAlertGoesToTheAlertsWithOneOkButton) {
  // Made before the load, because the script raises its alert while the page is being parsed.
  test::RecordingAlerts alerts;
  ASSERT_TRUE(load(write("Alert.htm", "<html><body><script>alert('Pick one');</script></body></html>")));
  // Waited for separately from the load, so the order in which the alert and the end of the load
  // arrive does not matter.
  ASSERT_TRUE(test::pumpUntil([&] { return !alerts.shown().empty(); }));
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0].message, "Pick one");
  EXPECT_EQ(alerts.shown()[0].buttons, std::vector<std::string>{"OK"});
}

}  // namespace
}  // namespace plovik
