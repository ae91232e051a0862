#pragma once
// The three print-template panels and their lists: the interactive template (with its Print button),
// the batch-print template and the event template. Each list shows every template's title and selects
// the last one titled as the stored choice of its kind; a choice is stored by index and title and
// saved. The previews draw on the composition's template canvas, so the panels and the interactive
// print stay on the main thread.
#include <QObject>
#include <memory>
#include <string>

#include "model/Relaxed.h"

class QComboBox;
class QDialog;
class QLabel;

namespace Ui {
class PrinterTemplatePanel;
class BatchPrinterTemplatePanel;
class EventPrinterTemplatePanel;
}  // namespace Ui

namespace plovik {

class SystemInfo;
class PrintSink;
class PrintPanel;
class TemplateView;

class PrintTemplatePanels : public QObject {
  Q_OBJECT

 public:
  // textSelectedPrinterTemplate shows the batch template's title (may be null). The composition, sink
  // and panel are not owned and outlive this object.
  PrintTemplatePanels(SystemInfo& composition, PrintSink& sink, PrintPanel* panel,
                      QLabel* textSelectedPrinterTemplate);
  ~PrintTemplatePanels() override;

  // At launch: the three lists refilled, then the interactive list's choice applied.
  void wire();

  void showPrinterTemplate();
  void hidePrinterTemplate();
  void changeSelectedTemplate();
  void updatePrinterTemplateCombobox();
  void PrintTemplate();

  void showBatchPrinterTemplate();
  void hideBatchPrinterTemplate();
  void SelectBatchPrintTemplate() { hideBatchPrinterTemplate(); }
  void changeBatchSelectedTemplate();
  void updateBatchPrinterTemplateCombobox();

  void showEventPrinterTemplate();
  void hideEventPrinterTemplate();
  void changeEventSelectedTemplate();
  void updateEventPrinterTemplateCombobox();

  QDialog* MyPrinterTemplatePanel() const { return printerPanel_.get(); }
  QDialog* MyBatchPrinterTemplatePanel() const { return batchPanel_.get(); }
  QDialog* MyEventPrinterTemplatePanel() const { return eventPanel_.get(); }

 signals:
  // The event list's choice was stored in the settings.
  void eventTemplateChosen();

 private:
  void show(QDialog* panel, TemplateView* view, int templateIndex);
  // Stores the list's choice in index and title, shows it in view and saves the settings; false, doing
  // nothing, when no template is selected.
  bool storeChoice(QComboBox* list, TemplateView* view, Relaxed<int>& index, std::string& title);

  SystemInfo& composition_;
  QLabel* textSelectedPrinterTemplate_;
  std::unique_ptr<QDialog> printerPanel_, batchPanel_, eventPanel_;
  std::unique_ptr<Ui::PrinterTemplatePanel> printer_;
  std::unique_ptr<Ui::BatchPrinterTemplatePanel> batch_;
  std::unique_ptr<Ui::EventPrinterTemplatePanel> event_;
};

}  // namespace plovik
