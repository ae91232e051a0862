#pragma once
// The adjustment pages of the control window: keying macro, manual keying, brightness, colour, scale,
// rotation and clip. The control window inserts each page into its adjustment tab view at the item
// that pageForItem names, calls setSystemInfo once and the refreshers after loads, and connects
// foregroundChosen and backgroundChosen to its active-layer actions.
#include <QObject>
#include <QPointer>
#include <array>

#include "model/composition/SystemInfo.h"
#include "ui/control/BrightnessPage.h"
#include "ui/control/ClipPage.h"
#include "ui/control/ColorPage.h"
#include "ui/control/KeyingMacroPage.h"
#include "ui/control/KeyingManualPage.h"
#include "ui/control/RotationPage.h"
#include "ui/control/ScalePage.h"

namespace plovik {

// The adjustment tab view items that hold the pages.
enum AdjustmentItem : int {
  kBrightnessItem = 0,
  kColorItem = 1,
  kScaleItem = 2,
  kRotationItem = 3,
  kClipItem = 4,
  kKeyingMacroItem = 5,
  kKeyingManualItem = 6,
  kAdjustmentItemCount = 7,
};

class AdjustmentPages : public QObject {
  Q_OBJECT
 public:
  explicit AdjustmentPages(QObject* parent = nullptr);
  // Deletes the pages no widget has taken over.
  ~AdjustmentPages() override;

  // Once, at launch; the composition outlives the pages. Does not refresh them.
  void setSystemInfo(SystemInfo& composition);
  // The scale page's placement preview.
  void setScaleView(QWidget* view);

  // The page for an adjustment tab view item, or nullptr for an item these pages do not hold.
  // Inserting it into a stacked widget hands it over to that widget.
  QWidget* pageForItem(int item) const;

  BrightnessPage* brightnessPage() const { return brightness_; }
  ColorPage* colorPage() const { return color_; }
  ScalePage* scalePage() const { return scale_; }
  RotationPage* rotationPage() const { return rotation_; }
  ClipPage* clipPage() const { return clip_; }
  KeyingMacroPage* keyingMacroPage() const { return macro_; }
  KeyingManualPage* keyingManualPage() const { return manual_; }

 public slots:
  // Every page's refresher in the control window's order (after its own main settings):
  // colour, brightness, scale, clip, keying macro (with the manual page), manual keying, rotation.
  void UpdateAllUI();
  // The pages of the active layer, after it changed: brightness, colour, scale, rotation.
  void refreshLayerPages();
  // The brightness and colour pages show the active layer's values, requesting no pass.
  void showLayerLooks();
  // Callable from any thread.
  void updateScaleUI();

 signals:
  // A page's layer cells were clicked.
  void foregroundChosen();
  void backgroundChosen();

 private:
  QPointer<BrightnessPage> brightness_;
  QPointer<ColorPage> color_;
  QPointer<ScalePage> scale_;
  QPointer<RotationPage> rotation_;
  QPointer<ClipPage> clip_;
  QPointer<KeyingMacroPage> macro_;
  QPointer<KeyingManualPage> manual_;
};

}  // namespace plovik
