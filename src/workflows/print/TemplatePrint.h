#pragma once
// Printing a picture into every slot of a print template: the interactive print of the composite, and
// the unattended prints of an image file (batch and event printing). The canvas prints at its true
// size, 600 pixels an inch, centred on the paper of the shared page setup; each copy is one page job.
#include <QImage>
#include <string>

#include "model/images/ImageDecode.h"
#include "model/catalogues/ImageSize.h"
#include "model/Relaxed.h"
#include "platform/PrintSink.h"

namespace plovik {

class SystemInfo;

// Margins in points that centre a canvas of that many 600 dpi pixels on the paper, 0 on an axis where
// the canvas is larger; computed in single precision.
struct PrintMargins {
  float horizontal = 0, vertical = 0;
};
PrintMargins printMargins(PaperSize paper, int canvasWidth, int canvasHeight);

// How many copies a print makes: a stored count below 1 is set to 1; more than 10 prints 10.
int takePrintCopies(Relaxed<int>& storedCount);

// The print panel of an interactive print, shown once before its copies. It may choose another
// printer; false when the user cancelled.
class PrintPanel {
 public:
  virtual ~PrintPanel() = default;
  virtual bool run(PrintPage& page) = 0;
};

enum class PrintOutcome {
  Printed,
  NoTemplate,  // the template index is outside the table or its page has no size
  NoPicture,   // no composite yet, or the file could not be decoded
  Cancelled,   // the print panel was cancelled
  Refused,     // the printing system did not take a job
};

// Lays picture out on page in canvas (reused when it has the page's size) and prints copies of it on
// printerName, through the panel first when one is given. Nothing is printed without a picture.
PrintOutcome printOnTemplate(QImage& canvas, const PrinterPage& page, const QImage& picture, int copies,
                             const std::string& printerName, PrintSink& sink, PrintPanel* panel = nullptr);

// The interactive print, on the main thread: the composition's last finished composite on template
// templateIndex, drawn on the composition's template canvas, with the print panel when one is given.
// Every copy goes to the printer the panel chose (the default printer without a panel). When nothing
// can be printed the user is told.
PrintOutcome printComposite(SystemInfo& composition, int templateIndex, PrintSink& sink, PrintPanel* panel);

// An image file (its EXIF orientation applied) on template templateIndex of composition, without any
// panel, drawn on canvas, the calling thread's own. Any thread.
PrintOutcome printImageFile(const SystemInfo& composition, int templateIndex, const std::string& path,
                            const std::string& printerName, int copies, QImage& canvas, PrintSink& sink);

// The event print of an image file, on the event thread with the event composition: the template
// titled as the event template in that composition's own table (the stored index when no title
// matches), on the event printer, as many copies as the job asks.
PrintOutcome printEventFile(SystemInfo& eventComposition, const std::string& path, QImage& canvas,
                            PrintSink& sink);

// The picture of an image file as its viewer shows it (EXIF orientation applied); null, logged, when
// it cannot be decoded.
QImage decodePrintPicture(const std::string& path);
// The same, decoded no larger than page's slots need (pictureSizeFor): a large JPEG decodes in a
// fraction of the time and prints the same.
QImage decodePrintPicture(const std::string& path, const PrinterPage& page);
QImage decodePrintPicture(const std::string& path, const DecodeScale& scale);

// The index of the last template titled title among composition's templates, else 0; -1 with none.
int lastTemplateTitled(const SystemInfo& composition, const std::string& title);

}  // namespace plovik
