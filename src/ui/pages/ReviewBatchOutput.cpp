/*
 * Joins the batch review pages to their panel: ReviewPages supplies what to show and judges links,
 * and PagePanel displays it. Until setSystemInfo has been called, showing does nothing and a
 * clicked link is merely logged.
 */
#include "ui/pages/ReviewBatchOutput.h"

#include <QPushButton>

#include "ui_ReviewBatchOutputPanel.h"

namespace plovik {

ReviewBatchOutput::ReviewBatchOutput()
    : panel_(std::make_unique<QWidget>(nullptr, Qt::Window)),
      ui_(std::make_unique<Ui::MyReviewBatchOutputPanel>()) {
  ui_->setupUi(panel_.get());
  // The panel is no reason to keep running once the main window closes.
  panel_->setAttribute(Qt::WA_QuitOnClose, false);
  pagePanel_ = std::make_unique<PagePanel>(*panel_, *ui_->myReviewBatchOutputWebView, *ui_->textNoPage,
                                           [this](const QUrl& url) { linkClicked(url); });
  connect(ui_->buttonCloseWindow, &QPushButton::clicked, this, &ReviewBatchOutput::closeWindow);
}

// Defined here, where the Ui class is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
ReviewBatchOutput::~ReviewBatchOutput() = default;

void ReviewBatchOutput::setSystemInfo(SystemInfo& composition) {
  pages_ = std::make_unique<ReviewPages>(composition);
}

void ReviewBatchOutput::showReviewBatchOutput() {
  if (!pages_) return;
  // A fifth of the screen's width, so 1920 gives 384.
  pages_->setImageWidth(static_cast<int>(0.2 * mainScreenWidth()));
  if (const auto shown = pages_->showReviewBatchOutput()) pagePanel_->show(*shown);
}

void ReviewBatchOutput::closeWindow() { panel_->hide(); }

void ReviewBatchOutput::reviewResultSaved() {
  pagePanel_->reload();
  pagePanel_->raise();
}

void ReviewBatchOutput::linkClicked(const QUrl& url) {
  const std::string link = url.toString().toStdString();
  qInfo("Gallery Link: %s", link.c_str());
  if (!pages_) return;
  // The page has already refused the click, so a link to follow is loaded explicitly and then
  // passes the root check. Other links go to openLink, and the panel stays open unless the outcome
  // is Done.
  if (pages_->followsLink(link)) {
    pagePanel_->load(url);
  } else if (filePanels_ != nullptr && pages_->openLink(link, *filePanels_) == LinkOutcome::Done) {
    closeWindow();
  }
}

}  // namespace plovik
