#pragma once
// The clip page: the margins of the foreground cut away, in percent; they belong to the composition,
// not to a layer.
#include <array>
#include <memory>

#include "ui/control/AdjustmentPage.h"
#include "ui/control/PanelControls.h"

namespace Ui {
class ClipPage;
}

namespace plovik {

class ClipPage : public AdjustmentPage {
  Q_OBJECT
 public:
  explicit ClipPage(QWidget* parent = nullptr);
  ~ClipPage() override;

 public slots:
  void clipSliders();
  void clipReset();
  // Shows the margins and requests a pass.
  void updateClipUI();

 private:
  std::unique_ptr<Ui::ClipPage> ui_;
  std::array<SliderField<SystemInfo>, 4> sliders_;
};

}  // namespace plovik
