#pragma once
// Printed pages. The print workflow lays a template out on a canvas and hands each copy to a sink;
// the application's sink sends it to a printer through Qt's print support (CUPS), tests record it.
#include <QImage>
#include <string>
#include <vector>

namespace plovik {

// The paper of the shared page setup, in points (1/72 inch), as the page-layout panel left it.
struct PaperSize {
  double widthPoints = 0, heightPoints = 0;
};

// One page to print: the canvas at dpi pixels an inch, its top-left corner at the margins from the
// paper's top-left corner; what falls off the paper is clipped.
struct PrintPage {
  std::string printerName;  // empty: the default printer
  std::string jobName;
  PaperSize paper;
  double leftMarginPoints = 0, topMarginPoints = 0;
  int dpi = 600;
};

class PrintSink {
 public:
  virtual ~PrintSink() = default;
  // Prints one copy of canvas; answers whether the printing system took the job.
  virtual bool printPage(const QImage& canvas, const PrintPage& page) = 0;
};

// The printers of the system. Each page gets its own QPrinter, so any thread may print, and two
// threads may print at once.
class PrinterSink final : public PrintSink {
 public:
  bool printPage(const QImage& canvas, const PrintPage& page) override;
};

// The installed printers' names, in the system's order; the default printer's name ("" without one).
std::vector<std::string> installedPrinterNames();
std::string defaultPrinterName();
// The paper a new page setup starts with: the default printer's, else US Letter.
PaperSize defaultPaperSize();

}  // namespace plovik
