#pragma once
// The scale page: the zoom factor of the active layer, with the placement preview above it.
#include <QPointer>
#include <memory>

#include "ui/control/AdjustmentPage.h"

namespace Ui {
class ScalePage;
}

namespace plovik {

class ScalePage : public AdjustmentPage {
  Q_OBJECT
 public:
  explicit ScalePage(QWidget* parent = nullptr);
  ~ScalePage() override;

  // The placement preview: placed on the page and redrawn whenever the scale changes.
  void setScaleView(QWidget* view);

 public slots:
  void scaleSliders();
  void scaleReset();
  // Callable from any thread: takes the layer active now and shows it on the main thread (its scale
  // as it is then), then redraws the preview. Requests no pass.
  void updateScaleUI();

 private:
  void showScale(bool foreground);
  void redrawScaleView();

  std::unique_ptr<Ui::ScalePage> ui_;
  QPointer<QWidget> scaleView_;
};

}  // namespace plovik
