#pragma once
// The review panel of a batch's output: its pages in a web view, each result's Select opening the
// result's project for correction. Made at launch; the pages are written each time it opens.
#include <QObject>
#include <memory>

#include "model/composition/SystemInfo.h"
#include "ui/pages/PagePanel.h"
#include "workflows/files/FileActionPanels.h"
#include "workflows/pages/ReviewPages.h"

namespace Ui {
class MyReviewBatchOutputPanel;
}

namespace plovik {

class ReviewBatchOutput : public QObject {
  Q_OBJECT

 public:
  ReviewBatchOutput();
  ~ReviewBatchOutput() override;

  // The composition outlives the panel.
  void setSystemInfo(SystemInfo& composition);
  // What a Select refreshes (not owned; set once the windows exist).
  void setFileActionPanels(FileActionPanels* panels) { filePanels_ = panels; }

  // Writes the pages of the last batch output folder and shows the first.
  void showReviewBatchOutput();
  void closeWindow();
  // A result was saved back: its page shows it anew, and the panel comes to the front.
  void reviewResultSaved();

  QWidget* MyReviewBatchOutputPanel() const { return panel_.get(); }
  Ui::MyReviewBatchOutputPanel& ui() { return *ui_; }
  LocalPage& page() { return pagePanel_->page(); }
  const ReviewPages* pages() const { return pages_.get(); }

 private:
  void linkClicked(const QUrl& url);

  std::unique_ptr<QWidget> panel_;
  std::unique_ptr<Ui::MyReviewBatchOutputPanel> ui_;
  std::unique_ptr<PagePanel> pagePanel_;
  std::unique_ptr<ReviewPages> pages_;
  FileActionPanels* filePanels_ = nullptr;
};

}  // namespace plovik
