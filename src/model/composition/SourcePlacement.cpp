/*
 * Fits a source picture to a page without distorting it. scaledByHeight picks the side that
 * decides, and the other two functions take that answer as byHeight. Source sizes are divisors and
 * must be above zero.
 */
#include "model/composition/SourcePlacement.h"

#include <cmath>

namespace plovik {

bool scaledByHeight(bool foreground, int sourceWidth, int sourceHeight, int pageWidth, int pageHeight) {
  const bool portraitSource = sourceHeight > sourceWidth;
  const bool portraitPage = pageHeight > pageWidth;
  // A 1000 x 2000 foreground on a 1500 x 1000 page has ratios 0.5 and 1.5; covering would use 1.5
  // and cut its height.
  if (foreground && portraitSource && !portraitPage) return true;
  const double heightRatio = static_cast<double>(pageHeight) / sourceHeight;
  const double widthRatio = static_cast<double>(pageWidth) / sourceWidth;
  return heightRatio > widthRatio;
}

double placementScale(bool byHeight, int sourceWidth, int sourceHeight, int pageWidth, int pageHeight) {
  return byHeight ? static_cast<double>(pageHeight) / sourceHeight
                  : static_cast<double>(pageWidth) / sourceWidth;
}

PageRect placedSource(bool byHeight, int sourceWidth, int sourceHeight, int pageWidth, int pageHeight,
                      std::int64_t xOffset, std::int64_t yOffset, double zoom) {
  const double heightRatio = static_cast<double>(pageHeight) / sourceHeight;
  const double widthRatio = static_cast<double>(pageWidth) / sourceWidth;
  // Kept in double: a very long source would overflow an int here.
  const double fittedWidth = byHeight ? std::trunc(pageWidth * heightRatio / widthRatio) : pageWidth;
  // By height, a 4000 x 2000 source on a 1000 x 1000 page gives 1000 * 0.5 / 0.25 = 2000 wide.
  const double fittedHeight = byHeight ? pageHeight : std::trunc(pageHeight * widthRatio / heightRatio);
  PageRect rect;
  rect.width = fittedWidth * zoom;
  rect.height = fittedHeight * zoom;
  // Half the zoom's growth goes to each side: 2000 wide at zoom 1.5 becomes 3000 and moves left by
  // 500.
  rect.x = static_cast<double>(pageWidth * xOffset / 1000) - (rect.width - fittedWidth) / 2;
  rect.y = static_cast<double>(pageHeight * yOffset / 1000) - (rect.height - fittedHeight) / 2;
  return rect;
}

}  // namespace plovik
