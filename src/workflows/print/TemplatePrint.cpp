/*
 * Brings a picture and a template page together and sends the drawn canvas to a print sink, once
 * per copy. The file prints copy the template, decode the file to the size its slots need and
 * report trouble through the log and the returned outcome; printComposite takes the composite
 * already shown and raises alerts. Both paths meet in printOnTemplate, which draws the canvas
 * first because the margins come from its size, then runs the panel if there is one, then prints.
 */
#include "workflows/print/TemplatePrint.h"

#include <QTransform>
#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <utility>

#include "model/images/ImageDecode.h"
#include "model/SettingsLock.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "workflows/print/GlobalPrintInfo.h"
#include "workflows/print/TemplateCanvas.h"

namespace plovik {

namespace {

constexpr int kMostCopies = 10;

// A copy: batch and event prints run off the main thread, where the template editor changes the table.
std::optional<PrinterPage> templateAt(const SystemInfo& composition, int index) {
  // The bounds check and the copy share one lock, so an editor holding the same lock cannot change
  // the table between them.
  const std::lock_guard lock(settingsMutex());
  if (index < 0 || index >= std::min(composition.iPrinterPageCount, kMaxPrinterPages)) return std::nullopt;
  return composition.oPrinterPages[static_cast<std::size_t>(index)];
}

PrintOutcome printFileOn(const std::optional<PrinterPage>& page, const std::string& path,
                         const std::string& printerName, int copies, QImage& canvas, PrintSink& sink) {
  if (!page || templateCanvasSize(*page).isEmpty()) {
    qWarning("Nothing printed for %s: the print template has no page to print on. %s", path.c_str(),
             page ? templateOversizeRefusal(*page).c_str() : "");
    return PrintOutcome::NoTemplate;
  }
  const QImage picture = decodePrintPicture(path, *page);
  if (picture.isNull()) return PrintOutcome::NoPicture;
  return printOnTemplate(canvas, *page, picture, copies, printerName, sink);
}

}  // namespace

PrintMargins printMargins(PaperSize paper, int canvasWidth, int canvasHeight) {
  // The divisor stays 600 whatever the canvas was made at: the canvas prints at 600 pixels an inch.
  const auto margin = [](double paperPoints, int canvasPixels) {
    // Half the space left over, in points: on paper 612 points wide a 4800 pixel canvas leaves 8.5
    // - 8 = 0.5 inch, so each side gets 0.25 inch, or 18 points.
    const float points =
        ((static_cast<float>(paperPoints) / 72.0f - static_cast<float>(canvasPixels) / 600.0f) / 2.0f) *
        72.0f;
    return points < 0 ? 0.0f : points;
  };
  return {margin(paper.widthPoints, canvasWidth), margin(paper.heightPoints, canvasHeight)};
}

int takePrintCopies(Relaxed<int>& storedCount) {
  // Only this correction is written back: a stored 0 becomes 1, while a stored 25 stays 25 and
  // prints 10.
  if (storedCount < 1) storedCount = 1;
  return std::min<int>(storedCount, kMostCopies);
}

PrintOutcome printOnTemplate(QImage& canvas, const PrinterPage& page, const QImage& picture, int copies,
                             const std::string& printerName, PrintSink& sink, PrintPanel* panel) {
  if (picture.isNull()) return PrintOutcome::NoPicture;
  if (!drawTemplateCanvas(canvas, page, picture)) return PrintOutcome::NoTemplate;
  PrintPage job;
  job.printerName = printerName;
  job.jobName = "Plovik " + page.sPageTitle;
  job.paper = globalPrintInfo().paper();
  const PrintMargins margins = printMargins(job.paper, canvas.width(), canvas.height());
  job.leftMarginPoints = margins.horizontal;
  job.topMarginPoints = margins.vertical;
  job.dpi = kTemplateCanvasDpi;
  // The panel works on job itself, so a printer chosen there holds for every copy; cancelling
  // leaves the canvas drawn but sends nothing.
  if (panel != nullptr && !panel->run(job)) return PrintOutcome::Cancelled;
  // The first refusal ends the loop, though earlier copies have already been handed over.
  for (int copy = 0; copy < copies; ++copy)
    if (!sink.printPage(canvas, job)) return PrintOutcome::Refused;
  return PrintOutcome::Printed;
}

PrintOutcome printComposite(SystemInfo& composition, int templateIndex, PrintSink& sink, PrintPanel* panel) {
  const std::optional<PrinterPage> page = templateAt(composition, templateIndex);
  if (!page || templateCanvasSize(*page).isEmpty()) {
    const std::string oversize = page ? templateOversizeRefusal(*page) : std::string();
    showAlert("Nothing was printed",
              oversize.empty() ? "The selected print template has no page to print on." : oversize);
    return PrintOutcome::NoTemplate;
  }
  // The whole picture the image view was handed, never the live buffer a pass may be writing.
  const PixelBufferPtr composite = composition.pShownComposite;
  if (!composite) {
    showAlert("Nothing was printed", "There is no composite to print yet.");
    return PrintOutcome::NoPicture;
  }
  const int copies = takePrintCopies(composition.iEventPrintCount);
  // This comes before the canvas is fetched below; with no template bitmap the canvas starts null
  // and drawTemplateCanvas allocates one.
  composition.ChangeTemplateBitmap(templateIndex);
  // The composition's canvas serves the template panels too; it is used on the main thread only.
  QImage canvas = composition.pBitmapTemplateData ? composition.pBitmapTemplateData->image() : QImage();
  // The lambda bounds the life of lifted, which ends as soon as printing returns and before the
  // failure alert is shown.
  const PrintOutcome outcome = [&] {
    const MarksLifted lifted(composition);
    return printOnTemplate(canvas, *page, std::as_const(*composite).image(), copies, {}, sink, panel);
  }();
  if (outcome == PrintOutcome::Refused) showAlert("Printing failed", "The printer did not take the page.");
  return outcome;
}

PrintOutcome printImageFile(const SystemInfo& composition, int templateIndex, const std::string& path,
                            const std::string& printerName, int copies, QImage& canvas, PrintSink& sink) {
  // copies goes through as given; takePrintCopies is not applied here, so the caller must pass at
  // least 1 for a page to print.
  return printFileOn(templateAt(composition, templateIndex), path, printerName, copies, canvas, sink);
}

PrintOutcome printEventFile(SystemInfo& eventComposition, const std::string& path, QImage& canvas,
                            PrintSink& sink) {
  const PLVInfo& settings = *eventComposition.oPLVInfo;
  const int titled = lastTemplateTitled(eventComposition, settings.sEventModeSelectedTemplate);
  // A title match wins over the stored index, and a stored index outside the table ends as
  // NoTemplate in printFileOn.
  const int index = titled >= 0 ? titled : settings.iEventModeSelectedTemplate.load();
  const int copies = takePrintCopies(eventComposition.iEventPrintCount);
  return printFileOn(templateAt(eventComposition, index), path, settings.sEventModePrinterName, copies,
                     canvas, sink);
}

QImage decodePrintPicture(const std::string& path) { return decodePrintPicture(path, DecodeScale{}); }

QImage decodePrintPicture(const std::string& path, const PrinterPage& page) {
  return decodePrintPicture(path, [&page](QSize shown) { return pictureSizeFor(page, shown); });
}

QImage decodePrintPicture(const std::string& path, const DecodeScale& scale) {
  DecodeResult decoded = decodeSourceFile(path, scale);
  if (!decoded.source) {
    qWarning("No picture to print: %s", decoded.error.c_str());
    return {};
  }
  QImage image = std::move(decoded.source->image);
  // orientation serves as clockwise degrees. A quarter turn swaps width and height, so it must be
  // applied before the picture's aspect decides how it fits the slots.
  if (decoded.source->orientation != 0)
    image = image.transformed(QTransform().rotate(decoded.source->orientation));
  return image;
}

int lastTemplateTitled(const SystemInfo& composition, const std::string& title) {
  // Stays -1 when no title matches, which printEventFile takes as its cue to use the stored index.
  int found = -1;
  for (int i = 0; i < std::min(composition.iPrinterPageCount, kMaxPrinterPages); ++i)
    if (composition.oPrinterPages[static_cast<std::size_t>(i)].sPageTitle == title) found = i;
  return found;
}

}  // namespace plovik
