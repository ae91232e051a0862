#pragma once
// What the adjustment pages share: the composition they edit, the layer the control window has made
// active, and the page's pair of radio cells that show and choose that layer.
#include <QAbstractButton>
#include <QWidget>

#include "model/composition/BitmapInfo.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

class AdjustmentPage : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  // Once, before the page is shown. The composition outlives the page.
  void setSystemInfo(SystemInfo& composition) { pMySystemInfo = &composition; }

 signals:
  // The page's layer cells were clicked: the control window makes that layer active and refreshes.
  void foregroundChosen();
  void backgroundChosen();

 protected:
  SystemInfo& composition() const { return *pMySystemInfo; }
  bool foregroundActive() const { return pMySystemInfo->iActiveBitmap == 0; }
  BitmapInfo& activeLayer() const {
    return foregroundActive() ? *pMySystemInfo->pForegroundBitmapInfo : *pMySystemInfo->pBackgroundBitmapInfo;
  }

  void bindLayerCells(QAbstractButton* foreground, QAbstractButton* background);
  void showActiveLayer(QAbstractButton* foreground, QAbstractButton* background) const;

 private:
  SystemInfo* pMySystemInfo = nullptr;
};

}  // namespace plovik
