#pragma once
// The batch tab of the control window: folder choices, output type and naming, the watch and
// subfolder options, the counts, and Start and Stop. The work itself is the BatchController's; the
// page only copies values between it and the widgets.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/MainThread.h"
#include "workflows/batch/BatchStatusSink.h"

class QAbstractButton;
class QButtonGroup;

namespace Ui {
class BatchPage;
}

namespace plovik {

class BatchController;

class BatchPage : public QWidget, public BatchStatusSink {
  Q_OBJECT

 public:
  // Asks for a folder, starting in start; none when the user cancels.
  using FolderChooser =
      std::function<std::optional<std::string>(const QString& title, const std::string& start)>;

  // Becomes the controller's status sink and shows its settings (updateBatchUI).
  explicit BatchPage(BatchController& controller, QWidget* parent = nullptr);
  ~BatchPage() override;

  // Replaces the folder dialog (tests).
  void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

  // BatchStatusSink: each call is posted to the main thread.
  void showBatchCounts(int32_t total, int32_t second) override;
  void showSkippedResults(int32_t skipped) override;
  void batchStopped() override;
  void outputSizeChanged() override;

 signals:
  // A settings file of the batch changed the output size: the placement views refit.
  void imageSizeChange();

 public slots:
  // Shows the folders, options, the stored type and style, and recounts.
  void updateBatchUI();
  void chooseBatchForegroundFolder();
  void chooseBatchBackgroundFolder();
  void chooseBatchPLVFolder();
  void chooseBatchOutputFolder();
  void clearBatchForegroundFolder();
  void clearBatchBackgroundFolder();
  void clearBatchPLVFolder();
  void clearBatchOutputFolder();
  void changeBatchOutputType(QAbstractButton* radio);
  void changeBatchOutputStyle(QAbstractButton* radio);
  void changeBatchCheckbox();
  void checkboxNamedSubfolderClicked();
  void checkboxUseXMLClicked();
  void clickedButtonClearBatchHistory();
  void clickedButtonStartBatch();
  void clickedButtonStopBatch();

 private:
  void chooseFolder(const QString& title, const std::string& current,
                    void (BatchController::*apply)(const std::string&));
  void showFolders();
  void showRunning(bool running);
  void disableStop();

  BatchController& controller_;
  std::unique_ptr<Ui::BatchPage> ui_;
  FolderChooser chooseFolder_;
  PostGuard guard_;  // last: a status the batch thread posted never runs once the page is gone
};

}  // namespace plovik
