/*
 * Runs Qt's print and page-setup dialogs on a temporary QPrinter and copies the outcome out once
 * the user accepts: the printer's name into the caller's page, the paper size into the shared page
 * setup. A cancelled dialog changes neither. The menu entries run the callbacks handed in.
 */
#include "ui/print/PrintDialogs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "workflows/print/GlobalPrintInfo.h"

namespace plovik {

bool PrintDialogPanel::run(PrintPage& page) {
  QPrinter printer(QPrinter::HighResolution);
  // An empty name leaves the QPrinter on the system's default printer, so the dialog opens there.
  if (!page.printerName.empty()) printer.setPrinterName(QString::fromStdString(page.printerName));
  QPrintDialog dialog(&printer, parent_);
  dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
  if (dialog.exec() != QDialog::Accepted) return false;
  page.printerName = printer.printerName().toStdString();
  return true;
}

void runPageLayout(QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  const PaperSize paper = globalPrintInfo().paper();
  printer.setPageSize(QPageSize(QSizeF(paper.widthPoints, paper.heightPoints), QPageSize::Point));
  QPageSetupDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return;
  // The full rectangle includes the margins and follows the orientation: a 595 x 842 point sheet
  // chosen as landscape is stored as 842 x 595.
  const QRectF full = printer.pageLayout().fullRect(QPageLayout::Point);
  globalPrintInfo().setPaper({full.width(), full.height()});
}

void addPrintActions(QMenuBar& bar, std::function<void()> pageLayout, std::function<void()> print) {
  const QList<QAction*> menus = bar.actions();
  QMenu* file = menus.isEmpty() ? nullptr : menus.front()->menu();
  if (file == nullptr) file = bar.addMenu("&File");
  file->addSeparator();
  QAction* setup = file->addAction("Page Setup...", std::move(pageLayout));
  setup->setObjectName("runPageLayout");
  setup->setShortcut(QKeySequence("Ctrl+Shift+P"));
  QAction* printAction = file->addAction("&Print...", std::move(print));
  printAction->setObjectName("printImage");
  printAction->setShortcut(QKeySequence::Print);
}

}  // namespace plovik
