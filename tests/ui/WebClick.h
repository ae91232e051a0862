#pragma once
// Clicking an element of a page shown in a real web view, as a user would: a mouse click on the
// view's focus proxy at the element's centre.
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "support/PumpEvents.h"

namespace plovik::test {

// The centre of the first element the CSS selector finds, in the view's coordinates; (-1, -1) when
// there is none.
inline QPoint elementCentre(QWebEnginePage& page, const QString& selector) {
  QVariant found;
  bool done = false;
  page.runJavaScript(
      QString("(function(){var e=document.querySelector('%1');if(!e)return null;"
              "var r=e.getBoundingClientRect();return {x:r.left+r.width/2,y:r.top+r.height/2};})()")
          .arg(selector),
      [&](const QVariant& value) {
        found = value;
        done = true;
      });
  pumpUntil([&] { return done; });
  if (!found.isValid() || found.isNull()) return {-1, -1};
  const QVariantMap point = found.toMap();
  return QPoint(point.value("x").toInt(), point.value("y").toInt());
}

// Clicks the element; false when it is not on the page.
inline bool clickElement(QWebEngineView& view, const QString& selector) {
  const QPoint centre = elementCentre(*view.page(), selector);
  if (centre.x() < 0) return false;
  QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, centre);
  return true;
}

}  // namespace plovik::test
