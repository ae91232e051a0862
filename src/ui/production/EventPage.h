#pragma once
// The event tab of the batch and event page: the two shot strips, the guest's address and name, the
// print count, the layout toggle, the four requests, Start and Stop with the counts, and the setup
// panel of folders, mail texts, template and printer. The work is the event workflow's
// (workflows/event); the page copies values between it and the widgets.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/MainThread.h"
#include "workflows/event/EventMode.h"

class QDialog;

namespace Ui {
class EventPage;
class EventSetupPanel;
}  // namespace Ui

namespace plovik {

class SystemInfo;
class TapeDeckFileSelector;
class TapeDeckStrip;
class CarrierPanel;
struct DeliveryConfiguration;

class EventPage : public QWidget, public EventStatusSink {
  Q_OBJECT

 public:
  // What the page asks of the windows around it; each may be left empty.
  struct Hooks {
    // Both control panels show the composition's settings afresh.
    std::function<void()> updateAllUI;
    // Apply size entry index as the output-size list's own choice does.
    std::function<void(int)> applyOutputSize;
    std::function<void()> showEventPrinterTemplate;
    // The main window's titles: true for event mode, false for the adjust mode.
    std::function<void(bool)> enterEventMode;
    // The account event mails are sent with, taken on the main thread.
    std::function<MailSetup()> mailSetup;
    // A guest-name label joined the composition's free labels, selected: the label list, its
    // selection, the scale sliders and the label preview show it.
    std::function<void()> labelAdded;
  };
  using FolderChooser =
      std::function<std::optional<std::string>(const QString& title, const std::string& start)>;

  // Nothing given is owned; all outlive the page.
  EventPage(SystemInfo& composition, EventMode& mode, TapeDeckFileSelector& foreground,
            TapeDeckFileSelector& background, const DeliveryConfiguration& delivery, Hooks hooks,
            QWidget* parent = nullptr);
  ~EventPage() override;

  Ui::EventPage& ui() const { return *ui_; }
  Ui::EventSetupPanel& setupUi() const { return *setupUi_; }
  QDialog* MyEventSetupPanel() const { return setupPanel_.get(); }
  CarrierPanel& carrierPanel() const { return *carrier_; }
  void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
  // The stamp of job names (hundredths of a second since 2010-01-01 04:00:00 +0900).
  void setClock(std::function<long long()> stamp) { stamp_ = std::move(stamp); }

  // EventStatusSink: posted to the main thread.
  void showEventCounts(int photos, int jobs) override;
  void showPhotoCount(int photos) override;
  void showDeliveries(const DeliveryCounts& deliveries) override;
  void eventThreadEnded() override;

  std::string sEventLastPLVFile;

 public slots:
  void batchButtonClicked();
  void updateEventUI();
  void eventModeStart();
  void eventModeStop();
  void eventModeSave();
  void eventModeSaveAndPrint();
  void eventModeSaveAndEmail();
  void eventModeSaveAndText();
  void eventModeSaveNow();
  void eventModePrintCountUp();
  void eventModePrintCountDown();
  void ChangeEventLayout();
  void buttonAddTextClicked();
  // The black and white radios of the guest-name style: key equivalent "1" makes the colour of the
  // composition's third fixed label "Black", "2" "White". sender is the radio clicked.
  void clickedEventTextColorRadiobutton(const QObject* sender);
  void eventImageSelected();
  void eventBackgroundSelected();
  void ShowEventSetup();
  void HideEventSetup();
  // The event template list stored a choice: the setup panel shows it (so closing the panel keeps it)
  // and a running event thread prints with it from its next job.
  void eventTemplateChosen();
  void chooseEventForegroundFolder();
  void chooseEventBackgroundFolder();
  void chooseEventHorzBackgroundFolder();
  void chooseEventOutputFolder();

 private:
  // Whether a request may write a job: the Shot field names the loaded shot, or nothing. A search
  // finds a shot without loading it; a job then would carry the shot loaded before, which the operator
  // no longer sees named. Otherwise the status line says which shot is loaded and how to load the one
  // named.
  bool namedShotIsLoaded();
  void request(int mode);
  void showRunning(bool running);
  // A job was written: the counts show it, the shot is marked used, and an address it carried is
  // cleared so that the next guest's shot never goes to this guest.
  void showJobWritten();
  EventSettings currentSettings() const;
  void chooseFolder(const QString& title, std::string& setting, QWidget* field);
  bool portraitLayout() const;
  // The print count as typed, held to what a project may hold.
  int typedPrintCount() const;

  SystemInfo& composition_;
  EventMode& mode_;
  TapeDeckFileSelector& foreground_;
  TapeDeckFileSelector& background_;
  Hooks hooks_;
  std::unique_ptr<Ui::EventPage> ui_;
  std::unique_ptr<QDialog> setupPanel_;
  std::unique_ptr<Ui::EventSetupPanel> setupUi_;
  TapeDeckStrip* foregroundStrip_ = nullptr;
  TapeDeckStrip* backgroundStrip_ = nullptr;
  CarrierPanel* carrier_ = nullptr;
  FolderChooser chooseFolder_;
  std::function<long long()> stamp_;
  // Last: closed first, so no block the event thread posted runs on a half-destroyed page.
  PostGuard guard_;
};

}  // namespace plovik
