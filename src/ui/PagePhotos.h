#pragma once
// Photos that a page of our own lists but the web engine cannot decode (TIFF). Inside the application
// the page's requests for them are sent to a scheme of our own, which serves the picture our decoder
// makes of the file, decoded off the main thread. Only the files the shown page lists are redirected
// and served. The page file stays as it was written, so that it reads the same in any browser.
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

class QWebEngineProfile;

namespace plovik {

class PagePhotos : public QObject {
  Q_OBJECT

 public:
  // Installs the scheme's handler and the request interceptor on profile (one panel's own), and
  // becomes its child, so that both live as long as the pages of the profile.
  explicit PagePhotos(QWebEngineProfile& profile);

  // The files the shown page lists (full paths); they replace the earlier list.
  void setListed(const std::vector<std::string>& paths);
  bool isListed(const QString& path) const;
  // Where the scheme serves a file.
  static QUrl servedUrl(const QString& path);

 private:
  QSet<QString> listed_;
};

}  // namespace plovik
