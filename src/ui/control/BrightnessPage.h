#pragma once
// The brightness page: brightness, contrast, saturation, shadows, highlights and sharpening of the
// active layer.
#include <array>
#include <memory>

#include "ui/control/AdjustmentPage.h"
#include "ui/control/PanelControls.h"

namespace Ui {
class BrightnessPage;
}

namespace plovik {

class BrightnessPage : public AdjustmentPage {
  Q_OBJECT
 public:
  explicit BrightnessPage(QWidget* parent = nullptr);
  ~BrightnessPage() override;

 public slots:
  void brightnessSliders();
  void brightnessReset();
  // Shows the active layer's values and requests a pass.
  void updateBrightnessUI();
  // Shows the active layer's values, requesting nothing.
  void showBrightness();

 private:
  std::unique_ptr<Ui::BrightnessPage> ui_;
  std::array<SliderField<BitmapInfo>, 6> sliders_;
};

}  // namespace plovik
