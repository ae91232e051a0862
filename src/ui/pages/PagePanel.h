#pragma once
// What the review and compare panels share: a page of our own in the panel's web view, the panel's
// place on the screen, and showing a written page or, when none could be written, a message instead.
#include <QLabel>
#include <QRect>
#include <QWebEngineView>
#include <QWidget>
#include <functional>

#include "ui/pages/LocalPage.h"
#include "ui/pages/PagePhotos.h"
#include "workflows/pages/PageText.h"

namespace plovik {

// The main screen's width (0 without a screen): the pages size their images by it.
int mainScreenWidth();
// A page panel's frame on screen: 5 points from the left, the screen's width less 10, its top nine
// tenths (the bottom tenth stays free).
QRect pagePanelFrame(const QRect& screen);

class PagePanel {
 public:
  // Gives view a page that hands every clicked link to onLink. The widgets outlive this object.
  PagePanel(QWidget& panel, QWebEngineView& view, QLabel& message, std::function<void(const QUrl&)> onLink);

  // Shows the written page (loaded afresh, even when it is the page shown) with its folder as the page's
  // root and its photos listed, or the message in place of any page; then places the panel and brings
  // it to the front.
  void show(const PageToShow& what);
  // The page shown, loaded again with its images from disk.
  void reload();
  void raise();
  void load(const QUrl& url) { page_->load(url); }

  LocalPage& page() { return *page_; }

 private:
  QWidget& panel_;
  QWebEngineView& view_;
  QLabel& message_;
  LocalPage* page_;
  // The page's.
  PagePhotos* photos_;
};

}  // namespace plovik
