#pragma once
// The page of every web view: it shows only what lies under its root (a local folder, or one https
// site), hands the links a page's user follows to its owner, and sends script alerts to the
// application's alerts.
#include <QUrl>
#include <QWebEnginePage>
#include <functional>

namespace plovik {

class LocalPage : public QWebEnginePage {
  Q_OBJECT

 public:
  explicit LocalPage(QObject* parent = nullptr);

  // Only addresses under root are loaded: a "file:" folder (a file path is taken as its folder) or an
  // "https:" site prefix. Any other scheme confines the page to nothing.
  void setRoot(const QUrl& root);
  QUrl root() const { return root_; }
  bool isInsideRoot(const QUrl& url) const;

  // With a handler, every link the user follows is refused and its address handed to the handler
  // afterwards, from the event loop (never inside the navigation decision, where a dialog or a load
  // must not happen). Without one, links inside the root are followed.
  void setLinkHandler(std::function<void(const QUrl&)> handler) { linkHandler_ = std::move(handler); }

  // Navigations refused so far (outside the root, or links handed over).
  int refusedCount() const { return refused_; }

 signals:
  // loadFinished(true) only: a refused navigation also finishes a load, unsuccessfully.
  void loadedOk();

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;

 private:
  QUrl root_;
  std::function<void(const QUrl&)> linkHandler_;
  int refused_ = 0;
};

}  // namespace plovik
