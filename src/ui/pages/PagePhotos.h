#pragma once
// Photos that a page of our own lists but the web engine cannot decode (TIFF). Inside the application
// the page's requests for them are sent to a scheme of our own, which serves the picture our decoder
// makes of the file, decoded off the main thread. Only files a shown page lists are redirected and
// served. The page file stays as it was written, so that it reads the same in any browser. The pages
// share their profile (and so its web processes); its one scheme handler asks every page's list.
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

class QWebEnginePage;

namespace plovik {

class PagePhotos : public QObject {
  Q_OBJECT

 public:
  // Redirects page's requests for the files it lists; becomes the page's child. The first one installs
  // the scheme's handler on the page's profile.
  explicit PagePhotos(QWebEnginePage& page);
  ~PagePhotos() override;

  // The files the shown page lists (full paths); they replace the earlier list.
  void setListed(const std::vector<std::string>& paths);
  bool isListed(const QString& path) const;
  // Where the scheme serves a file.
  static QUrl servedUrl(const QString& path);

 private:
  QSet<QString> listed_;
};

}  // namespace plovik
