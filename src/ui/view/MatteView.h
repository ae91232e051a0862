#pragma once
// The matte as the view shows it: grey 255 minus the matte byte, so kept subject is black and removed
// backdrop white.
#include <QImage>
#include <QRect>
#include <QSizeF>

#include "ui/view/ViewFrame.h"

namespace plovik {

constexpr int kOutsideMatteGrey = 190;

// The part area (view points, top-left) of a view of viewSize showing frame's output, whose matte is
// the alpha of its background (under the rows of a pass under way, of their matte). Points beyond the
// output (or beyond the buffer) are grey 190. A null image when the memory cannot be had ("Memory not
// allocated!" on standard error).
QImage matteImage(const ViewFrame& frame, const QRect& area, const QSizeF& viewSize);

}  // namespace plovik
