/*
 * Runs the compare window: ComparePage produces the page and judges links, PagePanel displays it,
 * and this class routes each clicked link between them. setSystemInfo must come first, since
 * without a ComparePage neither showing nor clicking has an effect beyond a log line.
 */
#include "ui/pages/CompareFiles.h"

#include <QPushButton>

#include "ui_CompareFilesPanel.h"

namespace plovik {

CompareFiles::CompareFiles()
    : panel_(std::make_unique<QWidget>(nullptr, Qt::Window)),
      ui_(std::make_unique<Ui::MyCompareFilesPanel>()) {
  ui_->setupUi(panel_.get());
  // Keeps this window from holding the application open once the other windows have closed.
  panel_->setAttribute(Qt::WA_QuitOnClose, false);
  pagePanel_ = std::make_unique<PagePanel>(*panel_, *ui_->myCompareFilesWebView, *ui_->textNoPage,
                                           [this](const QUrl& url) { linkClicked(url); });
  connect(ui_->buttonCloseWindow, &QPushButton::clicked, this, &CompareFiles::closeWindow);
}

CompareFiles::~CompareFiles() = default;

void CompareFiles::setSystemInfo(SystemInfo& composition) {
  compare_ = std::make_unique<ComparePage>(composition);
}

void CompareFiles::showCompareFiles() {
  if (!compare_) return;
  // Measured anew before the page is written; the cast drops the fraction, so a 1366-pixel screen
  // gives 1229.
  compare_->setStripWidth(static_cast<int>(0.9 * mainScreenWidth()));
  pagePanel_->show(compare_->showCompareFiles());
}

void CompareFiles::closeWindow() { panel_->hide(); }

// The order of the tests matters: a folder change rewrites the page, a followed link loads as it
// is, and only what remains is tried as a pick, which closes the window on LinkOutcome::Done.
void CompareFiles::linkClicked(const QUrl& url) {
  const std::string link = url.toString().toStdString();
  qInfo("Gallery Link: %s", link.c_str());
  if (!compare_) return;
  if (ComparePage::isFolderChange(link)) {
    if (dialogs_ == nullptr) return;
    compare_->setStripWidth(static_cast<int>(0.9 * mainScreenWidth()));
    // An empty result leaves the present page on show.
    if (const auto shown = compare_->openFolderChange(*dialogs_)) pagePanel_->show(*shown);
  } else if (ComparePage::followsLink(link)) {
    pagePanel_->load(url);
  } else if (filePanels_ != nullptr && compare_->openLink(link, *filePanels_) == LinkOutcome::Done) {
    closeWindow();
  }
}

}  // namespace plovik
