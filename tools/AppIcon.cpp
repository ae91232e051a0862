/*
 * Paints a square icon with QPainter, each position and line width being a fraction of the side,
 * so the proportions hold at different sizes. The rounded tile is used twice: as the clip that
 * shapes backdrop and figure, then as the path of the final outline. Later shapes cover earlier
 * ones, so the painting order matters.
 */
#include "AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace plovik::resources {

QImage applicationIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  QPainterPath tile;
  tile.addRoundedRect(QRectF(0.04 * s, 0.04 * s, 0.92 * s, 0.92 * s), 0.18 * s, 0.18 * s);
  painter.setClipPath(tile);

  // Left half the green backdrop, right half the sunset the figure is placed in.
  QLinearGradient backdrop(0, 0, 0, s);
  backdrop.setColorAt(0, QColor(60, 190, 80));
  backdrop.setColorAt(1, QColor(25, 120, 45));
  painter.fillRect(QRectF(0, 0, s / 2, s), backdrop);
  QLinearGradient sunset(0, 0, 0, s);
  sunset.setColorAt(0, QColor(40, 70, 160));
  sunset.setColorAt(0.6, QColor(240, 140, 70));
  sunset.setColorAt(1, QColor(90, 60, 50));
  painter.fillRect(QRectF(s / 2, 0, s / 2, s), sunset);

  QPainterPath figure;
  figure.addEllipse(QPointF(0.5 * s, 0.4 * s), 0.14 * s, 0.16 * s);
  QPainterPath shoulders(QPointF(0.16 * s, s));
  shoulders.cubicTo(QPointF(0.18 * s, 0.66 * s), QPointF(0.34 * s, 0.6 * s), QPointF(0.5 * s, 0.6 * s));
  shoulders.cubicTo(QPointF(0.66 * s, 0.6 * s), QPointF(0.82 * s, 0.66 * s), QPointF(0.84 * s, s));
  shoulders.closeSubpath();
  figure = figure.united(shoulders);
  painter.setPen(QPen(QColor(255, 255, 255, 230), 0.02 * s));
  painter.setBrush(QColor(250, 235, 215));
  painter.drawPath(figure);

  // The outline is centred on the tile's edge; with the clip still on, its outer half would be
  // lost, 1.28 of 2.56 pixels at size 256.
  painter.setClipping(false);
  painter.setPen(QPen(QColor(0, 0, 0, 90), 0.01 * s));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(tile);
  return icon;
}

}  // namespace plovik::resources
