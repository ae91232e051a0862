/*
 * Checks each navigation of a web view against a stored root. setRoot reduces a local root to its
 * folder and an https root to a normalized address; isInsideRoot brings a candidate to a
 * comparable form and compares prefixes. A clicked link goes to the handler before the root is
 * consulted, so the handler can receive addresses outside it. The root must be set before loading,
 * since an empty one refuses everything.
 */
#include "ui/pages/LocalPage.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include "platform/Alerts.h"

namespace plovik {

LocalPage::LocalPage(QObject* parent) : QWebEnginePage(parent) {
  connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    if (ok) emit loadedOk();
  });
}

void LocalPage::setRoot(const QUrl& root) {
  if (root.isLocalFile()) {
    // The folder itself, its symbolic links resolved, so that "..", links and "/." cannot leave it.
    const QFileInfo info(root.toLocalFile());
    QString folder = info.isDir() ? info.canonicalFilePath() : info.dir().canonicalPath();
    // A path that does not exist has no canonical form and gives an empty string, so the cleaned
    // absolute path stands in.
    if (folder.isEmpty())
      folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    // The closing slash keeps the prefix test on whole names: root "/a/b/" does not match
    // "/a/bc/x.html".
    root_ = QUrl::fromLocalFile(folder.endsWith('/') ? folder : folder + '/');
  } else {
    root_ = root.adjusted(QUrl::NormalizePathSegments);
  }
}

bool LocalPage::isInsideRoot(const QUrl& url) const {
  if (root_.isEmpty()) return false;
  if (root_.isLocalFile()) {
    if (!url.isLocalFile()) return false;
    const QFileInfo info(url.toLocalFile());
    QString path = info.canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());
    return path.startsWith(root_.toLocalFile());
  }
  if (root_.scheme() != "https" || url.scheme() != "https") return false;
  if (url.host().compare(root_.host(), Qt::CaseInsensitive) != 0 || url.port(443) != root_.port(443))
    return false;
  const QString path = url.adjusted(QUrl::NormalizePathSegments).path();
  const QString rootPath = root_.path();
  return rootPath.isEmpty() || rootPath == "/" ||
         path.startsWith(rootPath.endsWith('/') ? rootPath : rootPath + '/') || path == rootPath;
}

bool LocalPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (type == NavigationTypeLinkClicked && linkHandler_) {
    ++refused_;
    // The owner's work may open dialogs or load pages, which must wait until this decision is made.
    QMetaObject::invokeMethod(
        this,
        [this, url] {
          // Tested again because the handler may have been cleared while the call was queued.
          if (linkHandler_) linkHandler_(url);
        },
        Qt::QueuedConnection);
    return false;
  }
  if (!isInsideRoot(url)) {
    ++refused_;
    return false;
  }
  return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void LocalPage::javaScriptAlert(const QUrl&, const QString& msg) {
  alerts().show({"", msg.toStdString(), {"OK"}});
}

}  // namespace plovik
