#include "ui/pages/PagePhotos.h"

#include <QBuffer>
#include <QDir>
#include <QFutureWatcher>
#include <QImageWriter>
#include <QThreadPool>
#include <QTransform>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtConcurrent>
#include <QtGlobal>

#include "model/images/ImageDecode.h"

namespace plovik {

namespace {

constexpr char kScheme[] = "plovik-photo";
// The pages show photos a few hundred points large; a picture this long on its longer side stays sharp
// in the compare page's large slots.
constexpr int kLongestSide = 1600;

// The web engine takes a scheme only before it starts, which is before main() runs anything; every
// program that shows these pages links this file.
const bool kSchemeRegistered = [] {
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  // Local: only pages of local files may load from it.
  scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::SecureScheme);
  QWebEngineUrlScheme::registerScheme(scheme);
  return true;
}();

QString listedKey(const QString& path) { return QDir::cleanPath(path); }

// What the web engine shows by itself: everything the lists hold but TIFF. Asked on the main thread, so
// the file is opened without waiting and its header read only when it is a regular file; anything else
// (a pipe or a link planted since the listing) goes to our scheme, whose decoder refuses it, and never
// to the web engine.
bool webEngineDecodes(const QString& path) {
  const CheckedFile file = openCheckedFile(path.toStdString());
  return file.ok() && CheckedImageReader(file).reader.format() != "tiff";
}

// The file as our decoder reads it, turned by its orientation, no longer than kLongestSide, as PNG
// (which keeps a transparent result's alpha). Empty when it cannot be decoded.
QByteArray pagePicture(const std::string& path) {
  const DecodeResult decoded = decodeSourceFile(
      path, [](QSize shown) { return shown.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio); });
  if (!decoded.source) {
    qWarning("%s", decoded.error.c_str());
    return {};
  }
  QImage picture = decoded.source->image;
  if (decoded.source->orientation != 0)
    picture = picture.transformed(QTransform().rotate(decoded.source->orientation));
  if (picture.width() > kLongestSide || picture.height() > kLongestSide)
    picture = picture.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  if (!QImageWriter(&bytes, "png").write(picture)) return {};
  return bytes.data();
}

class Redirect final : public QWebEngineUrlRequestInterceptor {
 public:
  Redirect(const PagePhotos& photos, QObject* parent)
      : QWebEngineUrlRequestInterceptor(parent), photos_(photos) {}

  // Called on the main thread.
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    if (!url.isLocalFile()) return;
    const QString path = listedKey(url.toLocalFile());
    if (photos_.isListed(path) && !webEngineDecodes(path)) info.redirect(PagePhotos::servedUrl(path));
  }

 private:
  const PagePhotos& photos_;
};

// The pages' photos lists that exist now. Main thread.
QSet<const PagePhotos*>& livePhotos() {
  static QSet<const PagePhotos*> photos;
  return photos;
}

bool listedByAnyPage(const QString& path) {
  for (const PagePhotos* photos : livePhotos())
    if (photos->isListed(path)) return true;
  return false;
}

// One for the profile the pages share; it serves what some page lists.
class Server final : public QWebEngineUrlSchemeHandler {
 public:
  explicit Server(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {
    // A few decodes at a time: a page of large TIFF files must not take every core and its memory.
    decoders_.setMaxThreadCount(2);
  }

  // Called on the main thread; the job is answered there once the picture is made. A job the engine
  // drops meanwhile takes its watcher with it, and the picture is thrown away.
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QString path = listedKey(job->requestUrl().path());
    if (!listedByAnyPage(path)) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    auto* watcher = new QFutureWatcher<QByteArray>(job);
    connect(watcher, &QFutureWatcherBase::finished, job, [job, watcher] {
      const QByteArray picture = watcher->result();
      if (picture.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
      }
      auto* body = new QBuffer(job);
      body->setData(picture);
      body->open(QIODevice::ReadOnly);
      job->reply("image/png", body);
    });
    watcher->setFuture(QtConcurrent::run(&decoders_, pagePicture, path.toStdString()));
  }

 private:
  QThreadPool decoders_;
};

}  // namespace

PagePhotos::PagePhotos(QWebEnginePage& page) : QObject(&page) {
  Q_UNUSED(kSchemeRegistered);
  QWebEngineProfile& profile = *page.profile();
  if (profile.urlSchemeHandler(kScheme) == nullptr)
    profile.installUrlSchemeHandler(kScheme, new Server(&profile));
  page.setUrlRequestInterceptor(new Redirect(*this, this));
  livePhotos().insert(this);
}

PagePhotos::~PagePhotos() { livePhotos().remove(this); }

void PagePhotos::setListed(const std::vector<std::string>& paths) {
  listed_.clear();
  for (const std::string& path : paths) listed_.insert(listedKey(QString::fromStdString(path)));
}

bool PagePhotos::isListed(const QString& path) const { return listed_.contains(listedKey(path)); }

QUrl PagePhotos::servedUrl(const QString& path) {
  QUrl url;
  url.setScheme(kScheme);
  url.setPath(path);
  return url;
}

}  // namespace plovik
