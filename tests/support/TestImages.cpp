/*
 * Draws synthetic test pictures from a size and a seed. For portrait(), makeFigure() picks the
 * shapes, subjectAlpha() turns them into coverage, subjectColours() paints them a little larger,
 * and the last loop lays the result over a lit backdrop, with the coverage returned as the mask.
 * scene() paints a landscape back to front and adds grain. One Rng runs through a whole picture,
 * so a draw that is added, removed or moved changes the ones that follow it.
 */
#include "support/TestImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

namespace plovik::testimages {

namespace {

// splitmix64: fully specified here so that the pictures do not depend on the standard library, and
// separate from the application's generator so that drawing a picture never disturbs its sequence.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits fill a double exactly, so the result lies in [0, 1) and does not round up to
  // 1.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double range(double low, double high) { return low + (high - low) * uniform(); }
  int below(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }

 private:
  std::uint64_t state_;
};

// Sensor-like noise in [-amplitude, amplitude], a pure function of the position so that rows can be
// produced in any order.
int noise(int x, int y, std::uint32_t seed, int amplitude) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // With amplitude 3, h % 7 gives 0 to 6 and the subtraction -3 to 3.
  return static_cast<int>(h % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
}

// Clamps first because casting an out-of-range double to a byte is undefined. The cast drops the
// fraction, so callers add 0.5 where they want rounding.
std::uint8_t clampByte(double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)); }

using Plane = std::vector<float>;

// One box pass along rows (step 1) or columns (step width), edges clamped.
void boxPass(Plane& plane, int width, int height, int radius, bool alongRows) {
  const int length = alongRows ? width : height;
  const int lines = alongRows ? height : width;
  const std::size_t step = alongRows ? 1 : static_cast<std::size_t>(width);
  // The pass writes back into plane, so it reads from this copy: the window still needs values
  // that have been overwritten.
  std::vector<float> line(static_cast<std::size_t>(length));
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    const std::size_t start = alongRows ? static_cast<std::size_t>(l) * width : static_cast<std::size_t>(l);
    for (int i = 0; i < length; ++i) line[i] = plane[start + i * step];
    auto at = [&](int i) { return line[static_cast<std::size_t>(std::clamp(i, 0, length - 1))]; };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    // The sum slides by one entry at a time, so the cost of this loop does not grow with the
    // radius. For 3, 6, 9 and radius 1 it starts at 3 + 3 + 6 = 12, then becomes 18 and 24, which
    // gives 4, 6 and 8.
    for (int i = 0; i < length; ++i) {
      plane[start + i * step] = sum * scale;
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
}

// Two box passes each way: close enough to a Gaussian for soft edges and spill.
void blur(Plane& plane, int width, int height, int radius) {
  if (radius < 1) return;
  for (int pass = 0; pass < 2; ++pass) {
    boxPass(plane, width, height, radius, true);
    boxPass(plane, width, height, radius, false);
  }
}

// Expects a 32-bit image painted in white on opaque black, as blank() starts it; red then equals
// coverage, from 0 to 1.
Plane redPlane(const QImage& image) {
  Plane plane(static_cast<std::size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      plane[static_cast<std::size_t>(y) * image.width() + x] = qRed(row[x]) / 255.0f;
  }
  return plane;
}

QImage blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  return image;
}

// The measurements that subjectAlpha() and subjectColours() share, which keeps mask and paint
// aligned. Entry i of strands, strandWidths and strandOpacities describes the same strand, so the
// three grow together.
struct Figure {
  QPainterPath body;  // neck, shoulders and torso, down past the bottom edge
  QRectF head;        // the face
  QRectF hair;        // the hair volume behind and above the face
  std::vector<QPainterPath> strands;
  std::vector<double> strandWidths, strandOpacities;
  QColor skin, hairColor, shirt;
  double unit = 1;  // the figure's scale in pixels
};

Figure makeFigure(int width, int height, Rng& rng) {
  Figure f;
  const double u = std::min(width, height);
  f.unit = u;
  const double cx = width * 0.5 + rng.range(-0.05, 0.05) * u;
  const double headRx = u * rng.range(0.12, 0.15), headRy = headRx * rng.range(1.2, 1.35);
  const double headCy = height * 0.42 - u * 0.05;
  f.head = QRectF(cx - headRx, headCy - headRy, 2 * headRx, 2 * headRy);
  f.hair = f.head.adjusted(-headRx * 0.18, -headRy * 0.22, headRx * 0.18, -headRy * 0.55);

  const double shoulderY = headCy + headRy * 1.15;
  const double neck = headRx * 0.55, shoulder = u * rng.range(0.36, 0.44);
  // Goes down the left side, along the bottom and up the right as a mirror image. The bottom lies
  // 2 pixels outside the picture so that no soft rim shows in the last row.
  f.body.moveTo(cx - neck, headCy + headRy * 0.6);
  f.body.lineTo(cx - neck, shoulderY - u * 0.02);
  f.body.quadTo(cx - shoulder * 0.8, shoulderY, cx - shoulder, shoulderY + u * 0.12);
  f.body.lineTo(cx - shoulder * 1.08, height + 2.0);
  f.body.lineTo(cx + shoulder * 1.08, height + 2.0);
  f.body.lineTo(cx + shoulder, shoulderY + u * 0.12);
  f.body.quadTo(cx + shoulder * 0.8, shoulderY, cx + neck, shoulderY - u * 0.02);
  f.body.lineTo(cx + neck, headCy + headRy * 0.6);
  f.body.closeSubpath();

  // Strands leave the upper half of the hair outline and curl outward into the backdrop.
  const int strandCount = 40 + static_cast<int>(u / 8);
  const QPointF centre = f.hair.center();
  const double rx = f.hair.width() / 2, ry = f.hair.height() / 2;
  for (int i = 0; i < strandCount; ++i) {
    // y grows downward, so angles from pi to 2 pi are the upper half; the range reaches slightly
    // past both ends.
    const double angle = rng.range(M_PI * 0.95, M_PI * 2.05);
    // Starting at 0.92 of the radii hides the root inside the solid hair.
    const QPointF start(centre.x() + rx * 0.92 * std::cos(angle), centre.y() + ry * 0.92 * std::sin(angle));
    const QPointF outward(std::cos(angle), std::sin(angle));
    const double length = u * rng.range(0.04, 0.16);
    const QPointF bend(rng.range(-0.5, 0.5) * length, rng.range(-0.3, 0.3) * length);
    QPainterPath strand(start);
    strand.quadTo(start + outward * length * 0.5 + bend, start + outward * length + bend * 0.4);
    f.strands.push_back(strand);
    // Strands thicken with the figure above 600 pixels, doubling at 1200, and keep their base
    // width below that.
    f.strandWidths.push_back(rng.range(0.4, 1.6) * std::max(1.0, u / 600));
    f.strandOpacities.push_back(rng.range(0.45, 0.95));
  }

  static const QColor skins[] = {{232, 190, 160}, {205, 150, 115}, {160, 110, 80}, {110, 75, 55}};
  static const QColor hairs[] = {{60, 40, 25}, {25, 22, 20}, {190, 160, 100}, {140, 70, 35}, {200, 200, 195}};
  static const QColor shirts[] = {
      {120, 30, 40}, {60, 60, 65}, {190, 150, 50}, {220, 215, 205}, {110, 70, 40}};
  // The arguments to below() must match the lengths of the three arrays above.
  f.skin = skins[rng.below(4)];
  f.hairColor = hairs[rng.below(5)];
  f.shirt = shirts[rng.below(5)];
  return f;
}

// Coverage of the subject: solid shapes softened by a small blur, then the thin strands on top.
Plane subjectAlpha(const Figure& f, int width, int height) {
  QImage solid = blank(width, height);
  {
    QPainter p(&solid);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(f.body);
    p.drawEllipse(f.head);
    p.drawEllipse(f.hair);
  }
  Plane alpha = redPlane(solid);
  blur(alpha, width, height, std::max(1, static_cast<int>(std::lround(f.unit / 300))));

  // Drawn on their own image and left out of the blur, which would wash out lines this thin.
  QImage strands = blank(width, height);
  {
    QPainter p(&strands);
    p.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < f.strands.size(); ++i) {
      p.setPen(QPen(QColor(255, 255, 255, static_cast<int>(f.strandOpacities[i] * 255)), f.strandWidths[i],
                    Qt::SolidLine, Qt::RoundCap));
      p.drawPath(f.strands[i]);
    }
  }
  const Plane strandAlpha = redPlane(strands);
  // Combines the two coverages as overlapping layers: 0.5 and 0.5 give 0.75, and the result cannot
  // pass 1.
  for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = 1 - (1 - alpha[i]) * (1 - strandAlpha[i]);
  return alpha;
}

// The subject's own colours, painted a little beyond its outline so that soft edges never pick up
// an unpainted colour.
QImage subjectColours(const Figure& f, int width, int height, Rng& rng) {
  QImage colours(width, height, QImage::Format_RGB32);
  colours.fill(f.shirt);
  QPainter p(&colours);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient shirt(0, f.head.bottom(), 0, height);
  shirt.setColorAt(0, f.shirt.lighter(115));
  shirt.setColorAt(1, f.shirt.darker(140));
  p.fillRect(QRectF(0, f.head.center().y(), width, height), shirt);
  // A pen straddles the outline, so half its width falls outside. At unit 900 the margin is 8: the
  // hair reaches 8 pixels beyond its shape and the face 4.
  const double margin = 2 + f.unit / 150;
  p.setPen(QPen(f.hairColor, 2 * margin));
  p.setBrush(f.hairColor);
  p.drawEllipse(f.hair);
  p.setPen(QPen(f.skin, margin));
  QRadialGradient face(f.head.center() - QPointF(f.head.width() * 0.15, f.head.height() * 0.15),
                       f.head.width() * 0.8);
  face.setColorAt(0, f.skin.lighter(110));
  face.setColorAt(1, f.skin.darker(125));
  p.setBrush(face);
  const QRectF neck(f.head.center().x() - f.head.width() * 0.27, f.head.center().y(), f.head.width() * 0.54,
                    f.head.height() * 0.75);
  p.setPen(Qt::NoPen);
  p.drawRect(neck);
  p.setPen(QPen(f.skin, margin));
  p.drawEllipse(f.head);
  p.setPen(Qt::NoPen);
  p.setBrush(f.hairColor);
  // Qt counts these angles in sixteenths of a degree, so this is the upper half. It comes after
  // the face, which has covered part of the hair, and forms the hairline.
  p.drawChord(f.hair.adjusted(0, 0, 0, f.head.height() * 0.1), 0, 180 * 16);
  p.setBrush(QColor(40, 30, 30));
  const double eyeY = f.head.center().y() - f.head.height() * 0.05, eye = f.head.width() * 0.07;
  p.drawEllipse(QPointF(f.head.center().x() - f.head.width() * 0.2, eyeY), eye, eye * 0.6);
  p.drawEllipse(QPointF(f.head.center().x() + f.head.width() * 0.2, eyeY), eye, eye * 0.6);
  p.setBrush(QColor(150, 60, 60));
  p.drawEllipse(QPointF(f.head.center().x(), f.head.center().y() + f.head.height() * 0.25), eye * 2.2,
                eye * 0.7);
  // Each strand is painted 2 pixels wider than its coverage, so its soft edge blends hair colour;
  // lighter() darkens for factors below 100.
  for (std::size_t i = 0; i < f.strands.size(); ++i) {
    p.setPen(
        QPen(f.hairColor.lighter(90 + rng.below(30)), f.strandWidths[i] + 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(f.strands[i]);
  }
  return colours;
}

}  // namespace

Portrait portrait(int width, int height, std::uint32_t seed, Screen screen) {
  Rng rng(seed);
  const Figure figure = makeFigure(width, height, rng);
  const Plane alpha = subjectAlpha(figure, width, height);
  const QImage colours = subjectColours(figure, width, height, rng);

  // How near each pixel lies to the backdrop, for the spill that the backdrop throws on the subject.
  Plane nearBackdrop(alpha.size());
  for (std::size_t i = 0; i < alpha.size(); ++i) nearBackdrop[i] = 1 - alpha[i];
  // The wide blur, 30 pixels at unit 900, lets the backdrop's nearness reach into the subject and
  // fade there.
  blur(nearBackdrop, width, height, std::max(1, static_cast<int>(figure.unit / 30)));

  const bool green = screen == Screen::Green;
  const double key[3] = {green ? rng.range(25, 50) : rng.range(20, 40),
                         green ? rng.range(150, 185) : rng.range(60, 90),
                         green ? rng.range(50, 80) : rng.range(165, 205)};
  const int keyChannel = green ? 1 : 2;
  const double slope = rng.range(-0.25, 0.25), tilt = rng.range(-0.2, 0.2);
  const double spotX = rng.range(0.2, 0.8) * width, spotY = rng.range(0.1, 0.5) * height;
  const double spread = 2 * std::pow(rng.range(0.25, 0.45) * std::max(width, height), 2);

  // RGBX8888 fixes the byte order in memory, so out[4 * x + c] is channel c on any machine. Rows
  // may be padded, hence scanLine() for each.
  Portrait result{QImage(width, height, QImage::Format_RGBX8888),
                  QImage(width, height, QImage::Format_Grayscale8)};
  for (int y = 0; y < height; ++y) {
    const auto* subject = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
    std::uint8_t* out = result.image.scanLine(y);
    std::uint8_t* mask = result.mask.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      const double dx = x - spotX, dy = y - spotY;
      // Stays between about 0.5 and 1.2: slope adds at most 0.125 either way, tilt 0.1, and the
      // spot up to 0.25.
      const double light = 0.72 + slope * (static_cast<double>(x) / width - 0.5) +
                           tilt * (static_cast<double>(y) / height - 0.5) +
                           0.25 * std::exp(-(dx * dx + dy * dy) / spread);
      const double a = alpha[i];
      const double spill = 0.4 * nearBackdrop[i];
      double own[3] = {static_cast<double>(qRed(subject[x])), static_cast<double>(qGreen(subject[x])),
                       static_cast<double>(qBlue(subject[x]))};
      const double backdropKey = key[keyChannel] * light;
      // Spill moves the key channel towards the backdrop and does not darken it. With own 100,
      // backdrop 150 and nearBackdrop 0.5, spill is 0.2 and own becomes 110.
      if (backdropKey > own[keyChannel]) own[keyChannel] += spill * (backdropKey - own[keyChannel]);
      // One value for all three channels, so the grain changes brightness without tinting.
      const int grain = noise(x, y, seed, 3);
      // Weights subject and backdrop by the same a that the mask stores, so image and mask agree;
      // the backdrop takes the full light and the subject a tenth of its variation.
      for (int c = 0; c < 3; ++c)
        out[4 * x + c] = clampByte(a * own[c] * (0.9 + 0.1 * light) + (1 - a) * key[c] * light + grain + 0.5);
      out[4 * x + 3] = 255;
      mask[x] = clampByte(a * 255 + 0.5);
    }
  }
  return result;
}

QImage scene(int width, int height, std::uint32_t seed) {
  Rng rng(seed ^ 0x5CE4Eu);
  QImage canvas(width, height, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  const double horizon = height * rng.range(0.5, 0.7);
  QLinearGradient sky(0, 0, 0, horizon);
  sky.setColorAt(0, QColor::fromHsv(200 + rng.below(30), 150 + rng.below(80), 170 + rng.below(60)));
  sky.setColorAt(1, QColor::fromHsv(30 + rng.below(30), 40 + rng.below(60), 235));
  p.fillRect(QRectF(0, 0, width, horizon + 1), sky);

  const QPointF sunCentre(rng.range(0.1, 0.9) * width, rng.range(0.1, 0.5) * horizon);
  const double sunRadius = rng.range(0.03, 0.07) * std::max(width, height);
  QRadialGradient sun(sunCentre, sunRadius * 2);
  sun.setColorAt(0, QColor(255, 250, 220));
  // The 0.45 stop is 0.9 of sunRadius, so the disc ends near there and the rest is a halo fading
  // to clear.
  sun.setColorAt(0.45, QColor(255, 235, 170, 200));
  sun.setColorAt(1, QColor(255, 235, 170, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(sunCentre, sunRadius * 2, sunRadius * 2);

  const int hills = 2 + rng.below(3);
  // Ellipses centred on the horizon; the ground, painted next, covers their lower halves.
  for (int i = 0; i < hills; ++i) {
    p.setBrush(QColor::fromHsv(90 + rng.below(50), 80 + rng.below(100), 70 + rng.below(80)));
    const double w = rng.range(0.4, 0.9) * width;
    p.drawEllipse(QPointF(rng.range(0, 1) * width, horizon), w, rng.range(0.08, 0.2) * height);
  }
  QLinearGradient ground(0, horizon, 0, height);
  ground.setColorAt(0, QColor::fromHsv(70 + rng.below(40), 120, 140));
  ground.setColorAt(1, QColor::fromHsv(30 + rng.below(20), 140, 70));
  p.fillRect(QRectF(0, horizon, width, height - horizon + 1), ground);

  const int buildings = 2 + rng.below(5);
  for (int i = 0; i < buildings; ++i) {
    const double w = rng.range(0.05, 0.14) * width, h = rng.range(0.1, 0.35) * height;
    // The block reaches 0.02 of the height below the horizon, so it stands on the ground.
    const QRectF block(rng.range(0, 1) * width - w / 2, horizon - h, w, h + height * 0.02);
    const int grey = 90 + rng.below(120);
    p.setBrush(QColor(grey, grey - rng.below(20), grey - rng.below(30)));
    p.drawRect(block);
    p.setBrush(QColor(250, 230, 150));
    // At w = 90 a pane is 10 wide and the step 20, so four columns fit. The minimum of 1 keeps the
    // loops moving and bounded when the picture is tiny.
    const double pane = std::max(1.0, w / 9);
    for (double wy = block.top() + pane; wy + pane < horizon; wy += 2 * pane)
      for (double wx = block.left() + pane; wx + pane < block.right(); wx += 2 * pane)
        p.drawRect(QRectF(wx, wy, pane, pane));
  }
  const int trees = 3 + rng.below(6);
  for (int i = 0; i < trees; ++i) {
    const double x = rng.range(0, 1) * width, base = horizon + rng.range(0.02, 0.25) * height;
    const double size = rng.range(0.03, 0.08) * height;
    p.setBrush(QColor(90, 60, 35));
    p.drawRect(QRectF(x - size * 0.12, base - size * 1.2, size * 0.24, size * 1.2));
    p.setBrush(QColor::fromHsv(95 + rng.below(40), 150 + rng.below(80), 60 + rng.below(90)));
    // The crown's lower edge is 0.6 of size above the base and the trunk's top 1.2, so they
    // overlap.
    p.drawEllipse(QPointF(x, base - size * 1.6), size * 0.8, size);
  }
  p.end();

  QImage result = canvas.convertToFormat(QImage::Format_RGBX8888);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = result.scanLine(y);
    for (int x = 0; x < width; ++x) {
      // Added to whole numbers, so clampByte() needs no 0.5 here.
      const int grain = noise(x, y, seed, 2);
      for (int c = 0; c < 3; ++c) row[4 * x + c] = clampByte(row[4 * x + c] + grain);
    }
  }
  return result;
}

}  // namespace plovik::testimages
