/*
 * Turns a stored label into text, formats and geometry ready to draw, keeping no state between
 * calls. A free label goes from FontObject to a LabelText with its placeholders filled in, and
 * from there to a text document that can be either drawn or measured. Its stored rectangle comes
 * from the same document, built from the text as typed, so measuring and drawing share one set of
 * layout rules. Fixed labels skip the document: they need only a string and a baseline point,
 * worked out from text sizes the caller has measured.
 */
#include "engine/effects/LabelLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QLocale>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextLayout>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace plovik {

namespace {

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty, since it would match at every position and the
// loop would not end.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Components outside 0 to 1 are pulled to the nearer end, so a stored 1.2 is drawn as 1.0.
QColor colour(double red, double green, double blue) {
  return QColor::fromRgbF(float(std::clamp(red, 0.0, 1.0)), float(std::clamp(green, 0.0, 1.0)),
                          float(std::clamp(blue, 0.0, 1.0)));
}

}  // namespace

// Only '/' separates components. A path without one comes back whole, and a path ending in one
// gives an empty name.
std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string replacePlaceholders(std::string text, const std::string& foregroundPath, const QDateTime& now) {
  const std::string name = fileNameOf(foregroundPath);
  // Digits are gathered from the whole name, extension included, and keep their leading zeros:
  // "IMG_0042.jpg" gives "0042", but "shot12.jp2" gives "122".
  std::string digits;
  std::copy_if(name.begin(), name.end(), std::back_inserter(digits),
               [](unsigned char c) { return std::isdigit(c) != 0; });
  const QLocale c = QLocale::c();
  // Each replacement reads the result of the one before, so a file name that itself contains
  // "<<date>>" has that part expanded too.
  replaceAll(text, "<<filename>>", name);
  replaceAll(text, "<<filenumber>>", digits);
  replaceAll(text, "<<date>>", c.toString(now.date(), QStringLiteral("dd/MM/yyyy")).toStdString());
  replaceAll(text, "<<time>>", c.toString(now.time(), QStringLiteral("hh:mm AP")).toStdString());
  return text;
}

LabelText layOutLabel(const FontObject& label, const std::string& foregroundPath, const QDateTime& now) {
  LabelText t;
  t.text = replacePlaceholders(label.sText, foregroundPath, now);
  t.fontName = label.sFontName;
  t.pointSize = label.iFontSize;
  t.bold = label.isBold;
  t.italic = label.isItallic;
  t.fillRed = label.dFontFillRed;
  t.fillGreen = label.dFontFillGreen;
  t.fillBlue = label.dFontFillBlue;
  t.outlineRed = label.dFontOutlineRed;
  t.outlineGreen = label.dFontOutlineGreen;
  t.outlineBlue = label.dFontOutlineBlue;
  t.outlineThickness = label.iFontOutlineThickness;
  t.justify = label.iJustify;
  // Any one of the three values switches the shadow on, so a radius without an offset gives a glow
  // around the glyphs.
  t.shadow = label.iFontDropShadowHorz != 0 || label.iFontDropShadowVert != 0 || label.iFontDropShadowRadius != 0;
  t.shadowRed = label.dFontDropshadowGlowRed;
  t.shadowGreen = label.dFontDropshadowGlowGreen;
  t.shadowBlue = label.dFontDropshadowGlowBlue;
  t.shadowHorz = label.iFontDropShadowHorz;
  t.shadowVert = label.iFontDropShadowVert;
  t.shadowRadius = label.iFontDropShadowRadius;
  return t;
}

std::unique_ptr<QTextDocument> labelDocument(const LabelText& text, bool shadowGlyphs) {
  auto document = std::make_unique<QTextDocument>();
  document->setUseDesignMetrics(true);
  document->setDocumentMargin(0);
  QTextOption option = document->defaultTextOption();
  option.setWrapMode(QTextOption::NoWrap);
  // 0 is left and 1 is centre; every other value falls to the right.
  option.setAlignment(text.justify == 0 ? Qt::AlignLeft : text.justify == 1 ? Qt::AlignHCenter : Qt::AlignRight);
  document->setDefaultTextOption(option);

  // One point is one unit: a pixel-sized font keeps the layout off the screen's resolution.
  QFont font(QString::fromStdString(text.fontName));
  // Qt accepts only pixel sizes above 0, so a stored size of 0 or less becomes 1.
  font.setPixelSize(std::max(1, text.pointSize));
  font.setBold(text.bold);
  font.setItalic(text.italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  document->setDefaultFont(font);

  QTextCharFormat format;
  format.setFont(font);
  const QColor fill = shadowGlyphs ? colour(text.shadowRed, text.shadowGreen, text.shadowBlue)
                                   : colour(text.fillRed, text.fillGreen, text.fillBlue);
  // The sign of the thickness picks the style: positive draws a hollow outline, negative draws
  // fill and outline together, and 0 draws the fill alone.
  if (text.outlineThickness > 0) {
    format.setForeground(Qt::NoBrush);
  } else {
    format.setForeground(fill);
  }
  if (text.outlineThickness != 0) {
    // Shadow glyphs take their outline in the shadow colour as well, because the blur in
    // Labels.cpp works on a picture of a single colour.
    QPen pen(shadowGlyphs ? fill : colour(text.outlineRed, text.outlineGreen, text.outlineBlue));
    // The thickness is a percentage of the font size: 5 at 40 points gives a pen 2 units wide.
    pen.setWidthF(std::abs(text.outlineThickness) * std::max(1, text.pointSize) / 100.0);
    format.setTextOutline(pen);
  }
  QTextCursor cursor(document.get());
  // The text goes in as plain text, so markup in it is shown literally, and each line feed starts
  // a new block.
  cursor.insertText(QString::fromStdString(text.text), format);
  // Has to follow the insertion: it fits the document's width to the text, and centred or
  // right-aligned lines are placed within that width.
  document->adjustSize();
  return document;
}

QRectF labelLineBox(const LabelText& text) {
  double minX = 1'000'000, minY = 100'000, maxX = 0, maxY = 0;
  if (!text.text.empty()) {
    const auto document = labelDocument(text);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      const QTextLayout* layout = block.layout();
      // Only an empty line in the last block is left out. In "Ab" followed by two line feeds, the
      // middle empty line still adds to the height.
      const bool lastBlock = !block.next().isValid();
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // The empty line after a final line break holds no character.
        if (lastBlock && line.textLength() == 0) continue;
        // A line's rectangle is relative to its own block, so the block's position is added to
        // bring all lines into document coordinates.
        const QRectF used = line.naturalTextRect().translated(layout->position());
        minX = std::min(minX, used.left());
        minY = std::min(minY, used.top());
        maxX = std::max(maxX, used.right());
        maxY = std::max(maxY, used.bottom());
      }
    }
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

LabelText typedLabelText(const FontObject& label) {
  // The path and date can be empty here because the text built from them is overwritten on the
  // next line; only the formats are kept.
  LabelText typed = layOutLabel(label, {}, QDateTime());
  typed.text = label.sText;
  return typed;
}

void fitLabelRect(FontObject& label) {
  const QRectF box = labelLineBox(typedLabelText(label));
  label.rectSizeX = box.x();
  label.rectSizeY = box.y();
  label.rectSizeWidth = box.width();
  label.rectSizeHeight = box.height();
}

QPointF fixedLabelPlace(const FontObject& label, double width, double height, double dpi, double textWidth,
                        double capHeight) {
  // The margin is a quarter inch. On a page of 2400 x 3000 at 300 dpi, with text 400 wide and
  // capitals 40 high, it is 75, which puts center at 1000, right at 1925 and top at 2885.
  const double m = 0.25 * dpi;
  const double left = m, center = (width - textWidth) / 2, right = width - textWidth - m;
  const double top = height - capHeight - m, middle = height / 2, bottom = m;
  const std::string& at = label.sLocation;
  // Here the position is a fraction of the page, 0.5 being its middle, whereas the free labels in
  // Labels.cpp read xPos and yPos as inches. The names are compared exactly, case included.
  if (at == "ABSOLUTE") return {width * label.xPos, height * label.yPos};
  if (at == "Top Left") return {left, top};
  if (at == "Top Center") return {center, top};
  if (at == "Top Right") return {right, top};
  if (at == "Center Left") return {left, middle};
  if (at == "Center Center") return {center, middle};
  if (at == "Center Right") return {right, middle};
  if (at == "Bottom Left") return {left, bottom};
  if (at == "Bottom Center") return {center, bottom};
  if (at == "Bottom Right") return {right, bottom};
  // Both from their own side of the page, so a landscape page keeps the label on it.
  return {0.1 * width, 0.9 * height};
}

std::string fixedLabelText(const FontObject& label, const std::string& foregroundPath) {
  // The lower-case copy serves the comparison only; any other text is returned with its case
  // intact. The keyword must be the entire text, so "@filename 1" is drawn as typed.
  std::string lower = label.sText;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "@filename" ? fileNameOf(foregroundPath) : label.sText;
}

}  // namespace plovik
