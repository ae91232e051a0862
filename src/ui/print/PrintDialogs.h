#pragma once
// Qt's print and page-setup dialogs for the print workflow.
#include <functional>

#include "workflows/print/TemplatePrint.h"

class QMenuBar;
class QWidget;

namespace plovik {

// The print panel of interactive prints: the user picks the printer.
class PrintDialogPanel final : public PrintPanel {
 public:
  explicit PrintDialogPanel(QWidget* parent = nullptr) : parent_(parent) {}
  bool run(PrintPage& page) override;

 private:
  QWidget* parent_;
};

// The page-layout panel, modal; an accepted choice becomes the shared page setup's paper.
void runPageLayout(QWidget* parent);

// Adds "Page Setup..." (objectName "runPageLayout") and "Print..." ("printImage") to the bar's first
// menu, the File menu.
void addPrintActions(QMenuBar& bar, std::function<void()> pageLayout, std::function<void()> print);

}  // namespace plovik
