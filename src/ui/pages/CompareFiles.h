#pragma once
// The compare panel: the page of a folder's photos in a web view, where the user compares candidates
// side by side and double-clicks the next foreground. Made at launch; the page is written each time it
// opens or its folder changes.
#include <QObject>
#include <memory>

#include "model/composition/SystemInfo.h"
#include "ui/pages/PagePanel.h"
#include "workflows/files/FileActionPanels.h"
#include "workflows/files/FileDialogs.h"
#include "workflows/pages/ComparePage.h"

namespace Ui {
class MyCompareFilesPanel;
}

namespace plovik {

class CompareFiles : public QObject {
  Q_OBJECT

 public:
  CompareFiles();
  ~CompareFiles() override;

  // The composition outlives the panel.
  void setSystemInfo(SystemInfo& composition);
  // What a pick refreshes and the folder panel of "Change Image Folder" (neither owned; set once the
  // windows exist).
  void setFileActionPanels(FileActionPanels* panels) { filePanels_ = panels; }
  void setFileDialogs(FileDialogs* dialogs) { dialogs_ = dialogs; }

  // Writes the page of the start-up foreground's folder and shows it.
  void showCompareFiles();
  void closeWindow();

  QWidget* MyCompareFilesPanel() const { return panel_.get(); }
  Ui::MyCompareFilesPanel& ui() { return *ui_; }
  LocalPage& page() { return pagePanel_->page(); }
  const ComparePage* comparePage() const { return compare_.get(); }

 private:
  void linkClicked(const QUrl& url);

  std::unique_ptr<QWidget> panel_;
  std::unique_ptr<Ui::MyCompareFilesPanel> ui_;
  std::unique_ptr<PagePanel> pagePanel_;
  std::unique_ptr<ComparePage> compare_;
  FileActionPanels* filePanels_ = nullptr;
  FileDialogs* dialogs_ = nullptr;
};

}  // namespace plovik
