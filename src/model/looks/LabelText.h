#pragma once
// A free text label as the main thread lays it out for a rendering thread: the text with its
// placeholders replaced and the formats to draw it with, all plain values, so the rendering thread
// builds its own text document and no text object crosses threads.
#include <mutex>
#include <string>

namespace plovik {

struct LabelText {
  std::string text;
  std::string fontName = "Arial";
  int pointSize = 40;
  bool bold = false, italic = false;
  double fillRed = 1, fillGreen = 1, fillBlue = 1;
  double outlineRed = 0, outlineGreen = 0, outlineBlue = 0;
  // Percent of the font size: 0 fill only, positive outline only, negative fill and outline.
  int outlineThickness = 0;
  int justify = 0;  // 0 left, 1 centred, above 1 right
  bool shadow = false;
  double shadowRed = 0, shadowGreen = 0, shadowBlue = 0;
  int shadowHorz = 0, shadowVert = 0, shadowRadius = 0;  // points; a positive vertical offset is up

  bool operator==(const LabelText&) const = default;
};

// The slot through which the main thread hands a composition's rendering thread its laid-out label.
// The main thread stores before it clears bWaitForTextupdate; the lock keeps a late answer to an
// abandoned request from tearing what a later reader copies.
class LabelTextSlot {
 public:
  void store(LabelText text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }
  LabelText load() const {
    std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  LabelText text_;
};

}  // namespace plovik
