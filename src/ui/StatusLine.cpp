/*
 * Sizes a label by the largest of several texts. Each size query starts from the label's own
 * answer and widens it by what a hidden measuring label reports for each held text.
 */
#include "ui/StatusLine.h"

#include <algorithm>

namespace plovik {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setWordWrap(true);
  // Laid out by its height at the width it gets, and holding its place while hidden.
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(true);
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
}

void StatusLine::holdRoomFor(const QStringList& texts) {
  // The layout is told to ask for the hints again; otherwise it would keep the room computed for
  // the earlier texts.
  texts_ = texts;
  updateGeometry();
}

// One label is reused for all texts, so the result must be read before the next call. The settings
// are copied each time because they may have changed since.
QLabel& StatusLine::measuring(const QString& text) const {
  measure_.setFont(font());
  measure_.setContentsMargins(contentsMargins());
  measure_.setMargin(margin());
  measure_.setIndent(indent());
  measure_.setAlignment(alignment());
  measure_.setWordWrap(wordWrap());
  measure_.setTextFormat(textFormat());
  measure_.setTextInteractionFlags(textInteractionFlags());
  measure_.setText(text);
  return measure_;
}

QSize StatusLine::sizeHint() const {
  QSize largest = QLabel::sizeHint();
  for (const QString& text : texts_) largest = largest.expandedTo(measuring(text).sizeHint());
  return largest;
}

QSize StatusLine::minimumSizeHint() const {
  QSize largest = QLabel::minimumSizeHint();
  for (const QString& text : texts_) largest = largest.expandedTo(measuring(text).minimumSizeHint());
  return largest;
}

// If the shown text needs 20 pixels at this width and a held one wraps to 40, the answer is 40.
int StatusLine::heightForWidth(int width) const {
  int tallest = QLabel::heightForWidth(width);
  for (const QString& text : texts_) tallest = std::max(tallest, measuring(text).heightForWidth(width));
  return tallest;
}

}  // namespace plovik
