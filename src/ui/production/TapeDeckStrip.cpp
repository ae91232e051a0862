/*
 * Builds a row of picture buttons with captions, a row of navigation buttons and a search field,
 * and ties them to a file selector. Clicks and searches go to the selector; pictures, captions and
 * checked states come back through showSlot, so the strip keeps no selection of its own. Widgets
 * are held by slot in two arrays, whose entries a page may swap for its own. Slots count from 0
 * here, but the selector is given clicks counted from 1.
 */
#include "ui/production/TapeDeckStrip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace plovik {
namespace {

// A slot button that gives up width when its page is narrow: the thumbnail then shrinks with it, so
// the strip never widens the page beyond the window.
class ShotButton : public QToolButton {
 public:
  explicit ShotButton(QWidget* parent) : QToolButton(parent) {
    setIconSize(kShotThumbnailSize);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return kShotThumbnailSize + QSize(kFrame, kFrame); }
  // At least 40 pixels wide, at full height: only the width gives way.
  QSize minimumSizeHint() const override { return {kFrame + 32, kShotThumbnailSize.height() + kFrame}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QToolButton::resizeEvent(event);
    // The vertical policy is fixed, so in a layout the height caps the icon: a wide button does
    // not enlarge it, a narrow one shrinks it in proportion.
    setIconSize(kShotThumbnailSize.scaled(event->size() - QSize(kFrame, kFrame), Qt::KeepAspectRatio));
  }

 private:
  static constexpr int kFrame = 8;
};

}  // namespace

TapeDeckStrip::TapeDeckStrip(TapeDeckFileSelector& selector, QWidget* parent)
    : QWidget(parent), selector_(selector) {
  auto* layout = new QVBoxLayout(this);
  auto* slotGrid = new QGridLayout;
  for (int i = 0; i < TapeDeckFileSelector::kSlots; ++i) {
    auto* button = new ShotButton(this);
    button->setObjectName(QStringLiteral("tapeDeckImage%1").arg(i + 1));
    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("tapeDeckText%1").arg(i + 1));
    caption->setAlignment(Qt::AlignCenter);
    // A long file name is cut, not allowed to widen the strip.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    slotGrid->addWidget(button, 0, i);
    slotGrid->addWidget(caption, 1, i);
    imageButtons_[static_cast<std::size_t>(i)] = button;
    captions_[static_cast<std::size_t>(i)] = caption;
    // Wiring looks the button up in imageButtons_, so it must be stored first.
    wireImageButton(i);
  }
  layout->addLayout(slotGrid);

  auto* controls = new QHBoxLayout;
  const char* const labels[] = {"|<", "<<", ">", ">>", ">|"};
  const char* const tips[] = {"First", "Back five", "Next", "Forward five", "Last"};
  // The selector numbers these buttons from 1, the arrays from 0: b = 2 is "Back five", labels[1].
  for (int b = 1; b <= 5; ++b) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("tapeDeckButton%1").arg(b));
    button->setText(QString::fromLatin1(labels[b - 1]));
    button->setToolTip(QString::fromLatin1(tips[b - 1]));
    // Browsing only moves the strip: the shot or background shown in the composition stays until a
    // picture is clicked.
    connect(button, &QToolButton::clicked, this, [this, b] { selector_.tapeDeckButtonPushed(b); });
    controls->addWidget(button);
    deckButtons_[static_cast<std::size_t>(b - 1)] = button;
  }
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("tapeDeckSearch"));
  search_->setPlaceholderText(QStringLiteral("Search"));
  connect(search_, &QLineEdit::returnPressed, this, &TapeDeckStrip::search);
  searchResult_ = new QLabel(this);
  searchResult_->setObjectName(QStringLiteral("tapeDeckSearchResult"));
  searchResult_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  controls->addWidget(search_);
  controls->addWidget(searchResult_, 1);
  layout->addLayout(controls);

  // Registered last, when every widget a showSlot call could touch exists.
  selector_.setView(this);
}

TapeDeckStrip::~TapeDeckStrip() {
  // Another view may have taken this strip's place since; that one must stay registered.
  if (selector_.view() == this) selector_.setView(nullptr);
}

// The slot's entry must not be null here.
void TapeDeckStrip::wireImageButton(int slot) {
  QAbstractButton* button = imageButtons_[static_cast<std::size_t>(slot)];
  button->setCheckable(true);
  // Qt has toggled the checkable button before clicked arrives, so the redraw is what brings its
  // checked state back in line with the selector.
  connect(button, &QAbstractButton::clicked, this, [this, slot] {
    selector_.imageSelected(slot + 1);
    // The selector decides what is on: a click on an empty slot changes nothing.
    selector_.updateUI();
    emit selectionChanged();
  });
}

// All five must be non-null, since each is wired at once.
void TapeDeckStrip::setImageButtons(QAbstractButton* button1, QAbstractButton* button2,
                                    QAbstractButton* button3, QAbstractButton* button4,
                                    QAbstractButton* button5) {
  const std::array<QAbstractButton*, 5> given{button1, button2, button3, button4, button5};
  for (int i = 0; i < TapeDeckFileSelector::kSlots; ++i) {
    QAbstractButton*& held = imageButtons_[static_cast<std::size_t>(i)];
    // Only the strip's own buttons are hidden; one that belongs to a page's form stays visible
    // when replaced.
    if (held && held->parent() == this) held->hide();
    held = given[static_cast<std::size_t>(i)];
    wireImageButton(i);
  }
  selector_.updateUI();
}

// Captions need no wiring, and a null one is simply skipped when its slot is drawn.
void TapeDeckStrip::setImageText(QLabel* text1, QLabel* text2, QLabel* text3, QLabel* text4, QLabel* text5) {
  const std::array<QLabel*, 5> given{text1, text2, text3, text4, text5};
  for (int i = 0; i < TapeDeckFileSelector::kSlots; ++i) {
    QLabel*& held = captions_[static_cast<std::size_t>(i)];
    if (held && held->parent() == this) held->hide();
    held = given[static_cast<std::size_t>(i)];
  }
  selector_.updateUI();
}

// Read from a default palette, not from the label's, which may still hold the grey of an earlier
// shot.
QColor TapeDeckStrip::normalCaptionColor() { return QPalette().color(QPalette::WindowText); }
QColor TapeDeckStrip::usedCaptionColor() { return QColor(Qt::gray); }

void TapeDeckStrip::showSlot(int slot, const QImage& image, const std::string& caption, bool grey, bool on) {
  QAbstractButton* button = imageButtons_[static_cast<std::size_t>(slot)];
  QLabel* text = captions_[static_cast<std::size_t>(slot)];
  if (button) {
    button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    // setChecked does not emit clicked, so drawing never loops back into the selector.
    button->setChecked(on);
    button->update();
  }
  if (text) {
    text->setText(QString::fromStdString(caption));
    QPalette palette = text->palette();
    // Set in both cases, because a label is reused: a slot that was grey must turn normal again
    // for the next shot.
    palette.setColor(QPalette::WindowText, grey ? usedCaptionColor() : normalCaptionColor());
    text->setPalette(palette);
  }
}

void TapeDeckStrip::search() {
  searchResult_->setText(QString::fromStdString(selector_.tapeDeckSearch(search_->text().toStdString())));
}

}  // namespace plovik
