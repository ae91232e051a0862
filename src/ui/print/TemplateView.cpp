/*
 * Keeps a scaled picture of the filled template and redraws from it, laying it out again only when
 * it is marked stale or the selected template has changed. refresh and resizing just set that
 * mark; the work happens in the next paint. PrintMe passes the template and picture to the print
 * workflow instead of printing the scaled preview.
 */
#include "ui/print/TemplateView.h"

#include <QPaintEvent>
#include <QPainter>
#include <utility>

#include "model/composition/SystemInfo.h"
#include "workflows/print/TemplateCanvas.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik {

TemplateView::TemplateView(QWidget* parent) : QWidget(parent) {}

void TemplateView::setSystemInfo(SystemInfo* composition) {
  pMySystemInfo = composition;
  bBatchPrint = false;
  refresh();
}

void TemplateView::setPrinting(PrintSink* sink, PrintPanel* panel) {
  sink_ = sink;
  panel_ = panel;
}

void TemplateView::refresh() {
  stale_ = true;
  refusedTemplate_ = -1;
  update();
}

void TemplateView::PrintMe() {
  if (pMySystemInfo == nullptr || sink_ == nullptr) return;
  if (bBatchPrint) {
    QImage canvas;
    printImageFile(*pMySystemInfo, iSelectedTemplate, sBatchImageFullPath, {},
                   takePrintCopies(pMySystemInfo->iEventPrintCount), canvas, *sink_);
  } else {
    printComposite(*pMySystemInfo, iSelectedTemplate, *sink_, panel_);
  }
  refresh();
}

void TemplateView::layOut() {
  // Marked done before the early returns, so a layout that cannot be made leaves a blank view and
  // is not retried at each paint.
  stale_ = false;
  laidOutTemplate_ = iSelectedTemplate;
  scaled_ = QImage();
  SystemInfo* si = pMySystemInfo;
  if (si == nullptr || iSelectedTemplate < 0 || iSelectedTemplate >= si->iPrinterPageCount) return;
  // A refused template is told once, not at every resize, until the panel shows a template again.
  if (iSelectedTemplate == refusedTemplate_) return;
  si->ChangeTemplateBitmap(iSelectedTemplate);
  // The switch is judged by its effect: if the composition's current index is not the requested
  // one, the template was refused.
  if (si->iCurrentTemplateIndex != iSelectedTemplate) {
    refusedTemplate_ = iSelectedTemplate;
    return;
  }
  QImage picture;
  // The composite the view was handed, never the live buffer a pass may be writing.
  const PixelBufferPtr composite = si->pShownComposite;
  if (bBatchPrint)
    picture = decodePrintPicture(sBatchImageFullPath);
  else if (composite)
    picture = std::as_const(*composite).image();
  QImage canvas = si->pBitmapTemplateData->image();
  drawTemplateSlots(canvas, si->oPrinterPages[static_cast<std::size_t>(iSelectedTemplate)], picture);
  // The canvas is shown at the view's height, its width in proportion.
  const int shownHeight = std::max(height(), 1);
  // A 2400 x 3600 canvas in a view 300 high becomes 2400 * 300 / 3600 = 200 wide. The product is
  // formed in 64 bits so it cannot overflow int, and a very narrow canvas still gets one pixel.
  const int shownWidth =
      std::max(1, static_cast<int>(static_cast<long long>(canvas.width()) * shownHeight / canvas.height()));
  scaled_ = canvas.scaled(shownWidth, shownHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TemplateView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  stale_ = true;
}

void TemplateView::paintEvent(QPaintEvent*) {
  // iSelectedTemplate is public and may be set without a refresh; comparing it with the template
  // last laid out catches that.
  if (stale_ || laidOutTemplate_ != iSelectedTemplate) layOut();
  if (!scaled_.isNull()) QPainter(this).drawImage(QPoint(0, 0), scaled_);
}

}  // namespace plovik
