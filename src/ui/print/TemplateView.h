#pragma once
// The preview of a print template: the picture laid into every slot of the template on the
// composition's 600 dpi canvas, shown scaled to the view's height from its top-left corner. The
// picture is the composite last handed to the composition's image view (never the live buffer a pass
// writes), or an image file when bBatchPrint is set. Printing is the print workflow's; PrintMe only
// hands the view's template and picture to it. Main thread only.
#include <QImage>
#include <QWidget>
#include <string>

namespace plovik {

class SystemInfo;
class PrintSink;
class PrintPanel;

class TemplateView : public QWidget {
  Q_OBJECT

 public:
  explicit TemplateView(QWidget* parent = nullptr);

  // Stores the composition (not owned) and clears bBatchPrint.
  void setSystemInfo(SystemInfo* composition);
  // Where PrintMe prints (not owned); without a sink PrintMe does nothing.
  void setPrinting(PrintSink* sink, PrintPanel* panel);
  // Lays the picture out again at the next paint (the template or the composite changed).
  void refresh();
  // The interactive print of what the view shows: its template, the composite, the print panel.
  void PrintMe();

  SystemInfo* pMySystemInfo = nullptr;
  bool bBatchPrint = false;
  std::string sBatchImageFullPath;
  int iSelectedTemplate = -1;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Lays the template out on the composition's canvas and keeps it scaled to the view's size.
  void layOut();

  PrintSink* sink_ = nullptr;
  PrintPanel* panel_ = nullptr;
  bool stale_ = true;
  int laidOutTemplate_ = -1;
  int refusedTemplate_ = -1;
  QImage scaled_;
};

}  // namespace plovik
