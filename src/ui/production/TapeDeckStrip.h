#pragma once
// The widgets of a shot strip: five image buttons with a caption under each, the five navigation
// buttons (first, back five, next, forward five, last) and a search field. The strip draws what its
// TapeDeckFileSelector shows and hands clicks to it. A page whose form has its own image buttons and
// captions registers them with setImageButtons and setImageText; the strip then draws into those.
#include <QWidget>
#include <array>

#include "workflows/event/TapeDeckFileSelector.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace plovik {

class TapeDeckStrip : public QWidget, public TapeDeckView {
  Q_OBJECT

 public:
  // Becomes the selector's view; the selector must outlive the strip.
  explicit TapeDeckStrip(TapeDeckFileSelector& selector, QWidget* parent = nullptr);
  ~TapeDeckStrip() override;

  // The slot buttons and captions to draw into, slot 1 first; each is wired to the selector.
  void setImageButtons(QAbstractButton* button1, QAbstractButton* button2, QAbstractButton* button3,
                       QAbstractButton* button4, QAbstractButton* button5);
  void setImageText(QLabel* text1, QLabel* text2, QLabel* text3, QLabel* text4, QLabel* text5);

  void showSlot(int slot, const QImage& image, const std::string& caption, bool grey, bool on) override;

  TapeDeckFileSelector& selector() { return selector_; }
  // Slot 0..4.
  QAbstractButton* imageButton(int slot) const { return imageButtons_[static_cast<std::size_t>(slot)]; }
  QLabel* captionField(int slot) const { return captions_[static_cast<std::size_t>(slot)]; }
  // Navigation button 1..5.
  QAbstractButton* deckButton(int button) const { return deckButtons_[static_cast<std::size_t>(button - 1)]; }
  QLineEdit* searchField() const { return search_; }
  QLabel* searchResult() const { return searchResult_; }
  // The colour of a caption of a shot that has no job, and of one that has.
  static QColor normalCaptionColor();
  static QColor usedCaptionColor();

 signals:
  // The user clicked a picture: the selection may have changed. Navigation and search only redraw.
  void selectionChanged();

 private:
  void wireImageButton(int slot);
  void search();

  TapeDeckFileSelector& selector_;
  std::array<QAbstractButton*, TapeDeckFileSelector::kSlots> imageButtons_{};
  std::array<QLabel*, TapeDeckFileSelector::kSlots> captions_{};
  std::array<QAbstractButton*, 5> deckButtons_{};
  QLineEdit* search_ = nullptr;
  QLabel* searchResult_ = nullptr;
};

}  // namespace plovik
