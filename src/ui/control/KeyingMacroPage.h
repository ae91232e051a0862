#pragma once
// The keying macro page: hair colour, shadows, transparency and green options. Each choice runs the
// macro rule, which rewrites the combined layer's keying values. The controls are disabled while
// the keying values are the user's own (bEZCombine off).
#include <array>
#include <memory>

#include "ui/control/AdjustmentPage.h"

namespace Ui {
class KeyingMacroPage;
}

namespace plovik {

class KeyingMacroPage : public AdjustmentPage {
  Q_OBJECT
 public:
  explicit KeyingMacroPage(QWidget* parent = nullptr);
  ~KeyingMacroPage() override;

 public slots:
  // sender is the chosen cell; its key equivalent names the choice.
  void clickedHairRadiobutton(QAbstractButton* sender);
  void clickedShadowRadiobutton(QAbstractButton* sender);
  void clickedTransparentRadiobutton(QAbstractButton* sender);
  void clickedGreenRemovalCheckbox();
  void ezCombineReset();
  // Automatic hair colour without running the macro rule.
  void clickedHairAutoRadioButton();
  // Shows the choices, enables them with bEZCombine, then refreshes the manual page.
  void updateEzCombineUI();

 signals:
  // The end of updateEzCombineUI: the manual page refreshes.
  void ezCombineUIUpdated();

 private:
  void applyMacro();

  std::unique_ptr<Ui::KeyingMacroPage> ui_;
  // Cells in the order of the stored choices (hair 1 red to 6 automatic; 1 to 3 for the others).
  std::array<QAbstractButton*, 6> hairCells_;
  std::array<QAbstractButton*, 3> transparencyCells_;
  std::array<QAbstractButton*, 3> shadowCells_;
  // Remove background green, remove tint, restore green, restore more green.
  std::array<QAbstractButton*, 4> greenBoxes_;
};

}  // namespace plovik
