#pragma once
// The rotation page: quarter-turn rotation of either layer or of the active one, tilt and horizontal
// flip of the active layer. Every change makes the worker decode the layer's source again.
#include <array>
#include <memory>
#include <span>

#include "ui/control/AdjustmentPage.h"

namespace Ui {
class RotationPage;
}

namespace plovik {

class RotationPage : public AdjustmentPage {
  Q_OBJECT
 public:
  explicit RotationPage(QWidget* parent = nullptr);
  ~RotationPage() override;

 public slots:
  // sender is the rotation cell that was chosen; its key equivalent names the layer and the angle.
  void clickedRotationRadiobutton(QAbstractButton* sender);
  void tiltSlider();
  void clickedFlipButton();
  void rotationReset();
  // Shows both layers' rotations and the active layer's tilt and flip. Requests no pass.
  void updateRotationUI();

 private:
  struct AngleCell {
    double angle;
    QAbstractButton* cell;
  };
  // Turns on the cell whose angle equals rotation, and every other cell of the group off.
  static void showAngle(std::span<const AngleCell> cells, double rotation);

  std::unique_ptr<Ui::RotationPage> ui_;
  std::array<AngleCell, 3> foregroundCells_;  // for the foreground, whichever layer is active
  std::array<AngleCell, 3> backgroundCells_;  // for the background
  std::array<AngleCell, 4> activeCells_;      // for the active layer
};

}  // namespace plovik
