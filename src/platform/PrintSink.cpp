/*
 * Sends one canvas to a system printer as a job of its own and answers questions about the
 * installed printers. A page first has its printer checked, then resolution, paper and layout are
 * set, all before the painter begins, since that starts the job. The canvas is then drawn without
 * being fitted to the paper.
 */
#include "platform/PrintSink.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtGlobal>

namespace plovik {

bool PrinterSink::printPage(const QImage& canvas, const PrintPage& page) {
  const QString name = QString::fromStdString(page.printerName);
  // Qt takes an unknown name without complaint and prints somewhere else.
  const bool known = name.isEmpty() ? !QPrinterInfo::defaultPrinterName().isEmpty()
                                    : QPrinterInfo::availablePrinterNames().contains(name);
  QPrinter printer(QPrinter::HighResolution);
  if (known && !name.isEmpty()) printer.setPrinterName(name);
  // Qt switches to PDF output when it has no usable printer, so any format but the native one also
  // counts as no printer.
  if (!known || printer.outputFormat() != QPrinter::NativeFormat) {
    if (page.printerName.empty())
      qWarning("No printer is installed");
    else
      qWarning("No printer named \"%s\" is installed", page.printerName.c_str());
    return false;
  }
  // Qt's high-resolution default is 1200 dpi; the canvas is made for exactly dpi pixels an inch.
  printer.setResolution(page.dpi);
  printer.setDocName(QString::fromStdString(page.jobName));
  // The origin becomes the paper's corner instead of the printable area's, which is where the
  // page's margins are measured from.
  printer.setFullPage(true);
  const QPageSize paper(QSizeF(page.paper.widthPoints, page.paper.heightPoints), QPageSize::Point, QString(),
                        QPageSize::ExactMatch);
  printer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  QPainter painter;
  if (!painter.begin(&printer)) {
    qWarning("The printer \"%s\" refused the job", qPrintable(printer.printerName()));
    return false;
  }
  // Uses the resolution the printer reports after the request: at 600 dpi a margin of 36 points
  // becomes 36 * 600 / 72 = 300 pixels.
  const double pixelsPerPoint = printer.resolution() / 72.0;
  painter.drawImage(QPointF(page.leftMarginPoints * pixelsPerPoint, page.topMarginPoints * pixelsPerPoint),
                    canvas);
  // Ending the painter finishes the job, so a failure may show only here.
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    qWarning("The job for \"%s\" failed", qPrintable(printer.printerName()));
    return false;
  }
  return true;
}

std::vector<std::string> installedPrinterNames() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  return names;
}

std::string defaultPrinterName() { return QPrinterInfo::defaultPrinterName().toStdString(); }

PaperSize defaultPaperSize() {
  QPageSize size = QPrinterInfo::defaultPrinter().defaultPageSize();
  // Without a default printer the size is invalid, and Letter gives 612 by 792 points.
  if (!size.isValid()) size = QPageSize(QPageSize::Letter);
  const QSizeF points = size.size(QPageSize::Point);
  return {points.width(), points.height()};
}

}  // namespace plovik
