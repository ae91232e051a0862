// The label icons in resources/icons are drawn here. Run with PLOVIK_WRITE_ICONS=1 to write them again
// after changing a drawing; the test then checks the committed files against the drawings.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include "support/Files.h"

namespace plovik::test {
namespace {

constexpr int kIconSize = 24;

// Hard edges: the view draws every pixel that is not fully transparent as an opaque dot.
QImage blankIcon() {
  QImage icon(kIconSize, kIconSize, QImage::Format_RGBA8888);
  icon.fill(Qt::transparent);
  return icon;
}

void drawDisc(QPainter& painter, const QColor& fill) {
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(fill);
  painter.drawEllipse(QRect(1, 1, kIconSize - 3, kIconSize - 3));
}

// A pencil on a blue disc.
QImage editIcon() {
  QImage icon = blankIcon();
  QPainter painter(&icon);
  drawDisc(painter, QColor(30, 90, 200));
  painter.translate(kIconSize / 2.0, kIconSize / 2.0);
  painter.rotate(-45);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(-5, -2, 9, 4));
  QPainterPath tip;
  tip.moveTo(4, -2);
  tip.lineTo(8, 0);
  tip.lineTo(4, 2);
  tip.closeSubpath();
  painter.setBrush(QColor(250, 210, 80));
  painter.drawPath(tip);
  return icon;
}

// A white cross on a red disc.
QImage deleteIcon() {
  QImage icon = blankIcon();
  QPainter painter(&icon);
  drawDisc(painter, QColor(210, 30, 30));
  painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(7.5, 7.5), QPointF(15.5, 15.5));
  painter.drawLine(QPointF(7.5, 15.5), QPointF(15.5, 7.5));
  return icon;
}

struct IconCase {
  const char* file;
  QImage (*draw)();
};

class LabelIcons : public ::testing::TestWithParam<IconCase> {};

TEST_P(LabelIcons, CommittedFileIsTheDrawing) {
  const QImage drawn = GetParam().draw();
  const QString path = QString::fromStdString((sourceResourcesDir() / "icons" / GetParam().file).string());
  if (qEnvironmentVariableIsSet("PLOVIK_WRITE_ICONS")) {
    ASSERT_TRUE(drawn.save(path, "PNG"));
  }
  const QImage stored = QImageReader(path).read().convertToFormat(QImage::Format_RGBA8888);
  ASSERT_FALSE(stored.isNull()) << path.toStdString();
  EXPECT_EQ(stored, drawn);
  for (int y = 0; y < stored.height(); ++y) {
    for (int x = 0; x < stored.width(); ++x) {
      const int alpha = qAlpha(stored.pixel(x, y));
      ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LabelIcons, ::testing::Values(IconCase{"Edit.png", editIcon}, IconCase{"Delete.png", deleteIcon}),
    [](const ::testing::TestParamInfo<IconCase>& info) {
      return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
    });

}  // namespace
}  // namespace plovik::test
