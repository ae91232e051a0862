#pragma once
// Pure label arithmetic shared by the drawing and the label dialog: the placeholders of a text label,
// the formats it is drawn with, its text document, and the page place of a fixed label.
#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QTextDocument>
#include <memory>
#include <string>

#include "model/looks/FontObject.h"
#include "model/looks/LabelText.h"

namespace plovik {

// Replaces, in this order, every "<<filename>>" by the last path component of foregroundPath,
// "<<filenumber>>" by that name's decimal digits, "<<date>>" by now as "dd/MM/yyyy" and "<<time>>" by
// now as "hh:mm AM" (12-hour clock, C locale).
std::string replacePlaceholders(std::string text, const std::string& foregroundPath, const QDateTime& now);

// The label's text with its placeholders replaced and its formats.
LabelText layOutLabel(const FontObject& label, const std::string& foregroundPath, const QDateTime& now);

// The label's text as typed (placeholders kept) with its formats: what its dialog shows.
LabelText typedLabelText(const FontObject& label);

// Sets the label's rectangle (rectSize) to labelLineBox of its typed text: the box the renderer draws
// the text in, and the one the miniature page and the main view drag.
void fitLabelRect(FontObject& label);

// The label's text laid out in points: unwrapped, margin 0, plain text, design metrics. The text
// holds the fill and outline; the shadow is drawn by the caller.
std::unique_ptr<QTextDocument> labelDocument(const LabelText& text, bool shadowGlyphs = false);

// The box of a label's laid-out text (labelDocument) in points: the union of the used rectangles of its
// lines, grown from the corners (1,000,000; 100,000) and (0; 0). A text without characters keeps those
// corners: origin (1,000,000; 100,000), width -1,000,000 and height -100,000.
QRectF labelLineBox(const LabelText& text);

// Where a fixed label's baseline starts, measured from the page's bottom-left corner (y up), for a
// page of width x height pixels at dpi, text width textWidth and cap height capHeight in pixels.
QPointF fixedLabelPlace(const FontObject& label, double width, double height, double dpi, double textWidth,
                        double capHeight);

// A fixed label's text: its sText, or the foreground file's name when sText is "@filename" in any case.
std::string fixedLabelText(const FontObject& label, const std::string& foregroundPath);

// The last path component of path.
std::string fileNameOf(const std::string& path);

}  // namespace plovik
