/*
 * Shows a written page or a message in a panel and places that panel on the primary screen. The
 * constructor gives the view a LocalPage parented to it, and the PagePhotos becomes that page's
 * child, so nothing is deleted here. show() sets the photo list and the root before it starts a
 * load, because the load's requests are checked against both.
 */
#include "ui/pages/PagePanel.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/WindowPlacement.h"

namespace plovik {

int mainScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size().width() : 0;
}

QRect pagePanelFrame(const QRect& screen) {
  // The fraction is cut off: a 1920 x 1080 screen at 0,0 gives a frame at 5,0 of 1910 x 972.
  const int height = static_cast<int>(0.9 * screen.height());
  return {screen.left() + 5, screen.top(), screen.width() - 10, height};
}

PagePanel::PagePanel(QWidget& panel, QWebEngineView& view, QLabel& message,
                     std::function<void(const QUrl&)> onLink)
    : panel_(panel),
      view_(view),
      message_(message),
      page_(new LocalPage(&view)),
      photos_(new PagePhotos(*page_)) {
  view.setPage(page_);
  page_->setLinkHandler(std::move(onLink));
}

void PagePanel::show(const PageToShow& what) {
  const bool havePage = !what.file.empty();
  message_.setText(QString::fromStdString(what.message));
  message_.setVisible(!havePage);
  view_.setVisible(havePage);
  if (havePage) {
    photos_->setListed(what.photos);
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(what.file));
    // Must precede the load, which would otherwise be judged against the previous page's folder.
    page_->setRoot(url);
    // The file was just rewritten, and so may its images have been.
    if (page_->url() == url)
      page_->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    else
      page_->load(url);
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr)
    setWindowFrame(panel_, fitFrameInto(pagePanelFrame(screen->geometry()), availableArea(panel_)));
  raise();
}

void PagePanel::reload() { page_->triggerAction(QWebEnginePage::ReloadAndBypassCache); }

void PagePanel::raise() {
  panel_.show();
  panel_.raise();
  panel_.activateWindow();
}

}  // namespace plovik
