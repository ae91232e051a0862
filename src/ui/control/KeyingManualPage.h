#pragma once
// The manual keying page: the combined layer's seven keying values as sliders, and three view options.
// Moving any of them hands the keying values to the user (bEZCombine off).
#include <QCheckBox>
#include <array>
#include <memory>

#include "ui/control/AdjustmentPage.h"
#include "ui/control/PanelControls.h"

namespace Ui {
class KeyingManualPage;
}

namespace plovik {

class KeyingManualPage : public AdjustmentPage {
  Q_OBJECT
 public:
  explicit KeyingManualPage(QWidget* parent = nullptr);
  ~KeyingManualPage() override;

  // The project-save option shown on this page; the settings tab handles its clicks.
  QCheckBox* plvSaveOption() const;

 public slots:
  void combineSliders();
  void combineReset();
  // Shows the keying values, the view options and the project-save option, and requests a pass.
  void updateCombineUI();

 signals:
  // bEZCombine changed here: the macro page refreshes (and with it this page).
  void ezCombineChanged();

 private:
  std::unique_ptr<Ui::KeyingManualPage> ui_;
  std::array<SliderField<BitmapInfo>, 7> sliders_;
};

}  // namespace plovik
