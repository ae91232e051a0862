#pragma once
// The colour page: red, green and blue shifts, cooling and warming of the active layer.
#include <array>
#include <memory>

#include "ui/control/AdjustmentPage.h"
#include "ui/control/PanelControls.h"

namespace Ui {
class ColorPage;
}

namespace plovik {

class ColorPage : public AdjustmentPage {
  Q_OBJECT
 public:
  explicit ColorPage(QWidget* parent = nullptr);
  ~ColorPage() override;

 public slots:
  void colorSliders();
  void colorReset();
  // Shows the active layer's values and requests a pass.
  void updateColorUI();
  // Shows the active layer's values, requesting nothing.
  void showColor();

 private:
  std::unique_ptr<Ui::ColorPage> ui_;
  std::array<SliderField<BitmapInfo>, 5> sliders_;
};

}  // namespace plovik
