#pragma once
// The batch-print tab of the control window: the printer, the batch template's title, the watched
// folder, the counts, the watch box, and Start and Stop. The printing itself is the BatchPrinter's;
// the page copies values between it and the widgets.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "workflows/print/BatchPrint.h"

namespace Ui {
class BatchPrintPage;
}

namespace plovik {

class BatchPrintPage : public QWidget, public BatchPrintStatusSink {
  Q_OBJECT

 public:
  using FolderChooser =
      std::function<std::optional<std::string>(const QString& title, const std::string& start)>;

  // Becomes the printer's status sink, points its scanner at the stored folder and refreshes.
  explicit BatchPrintPage(BatchPrinter& printer, QWidget* parent = nullptr);
  ~BatchPrintPage() override;

  void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

  void showBatchPrintStatus(int32_t fileCount, int32_t printedCount, const std::string& status) override;
  void batchPrintStopped() override;

 public slots:
  // Refills the printer list, shows the template, folder and watch box, and the counts.
  void updateBatchPrintUI();
  void ShowBatchPrintStatus() { printer_.ShowBatchPrintStatus(); }
  void chooseBatchPrintFolder();
  void changeWatchBatchPrint();
  void changedPrinterName();
  void clickedButtonClearHistory();
  void clickedButtonStartBatchPrint();
  void clickedButtonStopBatchPrint();

 private:
  void showRunning(bool running);

  BatchPrinter& printer_;
  std::unique_ptr<Ui::BatchPrintPage> ui_;
  FolderChooser chooseFolder_;
};

}  // namespace plovik
