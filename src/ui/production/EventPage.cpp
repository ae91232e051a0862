/*
 * Moves values between the event tab's widgets, the setup dialog and the settings in
 * composition_.oPLVInfo, and passes the operator's requests on to the event workflow. A shot
 * picked in the foreground strip is loaded into the composition; a save request checks that the
 * Shot field still agrees with it, has the job written to the output folder and, on success,
 * clears the guest's address. Start gives the event mode a snapshot of the settings, and closing
 * the setup dialog by its button or choosing a template sends a fresh one. Status reports arrive
 * through guard_ as posted blocks. The layout button's text is also the record of the current
 * layout.
 */
#include "ui/production/EventPage.h"

#include <QDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QVBoxLayout>
#include <filesystem>

#include "engine/effects/LabelLayout.h"
#include "model/SettingsLock.h"
#include "model/composition/SystemInfo.h"
#include "model/looks/FontObjectList.h"
#include "model/xml/FieldRanges.h"
#include "platform/Alerts.h"
#include "platform/PrintSink.h"
#include "ui/StatusLine.h"
#include "ui/control/PanelControls.h"
#include "ui/mail/CarrierPanel.h"
#include "ui/panels/QtFileDialogs.h"
#include "ui/production/TapeDeckStrip.h"
#include "ui_EventPage.h"
#include "ui_EventSetupPanel.h"
#include "workflows/event/EventBackground.h"
#include "workflows/event/EventJobWriter.h"
#include "workflows/event/EventRules.h"
#include "workflows/event/FailedDeliveries.h"
#include "workflows/event/TapeDeckFileSelector.h"
#include "workflows/mail/TextMessage.h"

namespace plovik {

namespace {

// These numbers go unchanged to requestEventJob as its mode, so they have to agree with the event
// workflow's own meaning for them.
constexpr int kSave = 1, kSaveAndPrint = 2, kSaveAndMail = 3;

// The default for chooseFolder_, which setFolderChooser can replace. An empty result makes
// chooseFolder leave the setting as it was.
std::optional<std::string> folderDialog(const QString& title, const std::string& start) {
  QtFileDialogs dialogs;
  return dialogs.FindFolder(title.toStdString(), start);
}

// fromStdString reads the bytes as UTF-8 and toStdString writes UTF-8, so names with accents
// survive the trip from settings to widget and back.
QString text(const std::string& value) { return QString::fromStdString(value); }

// Why no job was written: the Shot field names named, not the shot loaded (none when empty);
// selected says whether named is the shot selected in the strip.
QString noJobWritten(const QString& loaded, const QString& named, bool selected) {
  const QString shown = loaded.isEmpty() ? EventPage::tr("no shot is loaded")
                                         : EventPage::tr("the loaded shot is %1").arg(loaded);
  // The two-argument arg() fills both places in one pass, so a file name that itself contains "%2"
  // is shown as it is. %2 stands twice in the first sentence and both places get the named shot.
  return selected ? EventPage::tr(
                        "No job written: %1, not %2. Click %2, selected in the New shots strip, to load it.")
                        .arg(shown, named)
                  : EventPage::tr(
                        "No job written: %1, and the Shot field names another. Click a shot in the New "
                        "shots strip to load it.")
                        .arg(shown);
}

// Builds the status line from up to three parts. With 5 sent, 3 failed and 1 of those unrecorded
// it reads "Sent: 5   Failed: 3", then that failures are listed in the record, then that 1 is not
// listed, with the text of that last one.
QString deliveries(const DeliveryCounts& counts) {
  const QString record = QFileInfo(text(counts.record)).fileName();
  QString status = EventPage::tr("Sent: %1   Failed: %2").arg(counts.sent).arg(counts.failed);
  // If the record took none of the failures, both counts are equal and the line must not send the
  // operator to a list that lacks them.
  if (counts.failed > counts.unrecorded)
    status += EventPage::tr(", listed in \"%1\" in the event output folder").arg(record);
  // A failure the record cannot take is never lost without a word.
  if (counts.unrecorded > 0)
    status += EventPage::tr(". %1 not listed in \"%2\", the last: %3")
                  .arg(QString::number(counts.unrecorded), record, text(counts.lastUnrecorded));
  return status;
}

// The container owns the layout and the strip through Qt's parent links; the returned pointer is
// for connecting signals and must not be deleted by the caller.
TapeDeckStrip* placeStrip(TapeDeckFileSelector& selector, QWidget* container) {
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* strip = new TapeDeckStrip(selector, container);
  layout->addWidget(strip);
  return strip;
}

}  // namespace

// The setup dialog has the page as its Qt parent and is also held by setupPanel_. That does not
// delete it twice: the member goes first and takes the dialog off the page's child list before the
// QWidget base deletes the remaining children.
EventPage::EventPage(SystemInfo& composition, EventMode& mode, TapeDeckFileSelector& foreground,
                     TapeDeckFileSelector& background, const DeliveryConfiguration& delivery, Hooks hooks,
                     QWidget* parent)
    : QWidget(parent),
      composition_(composition),
      mode_(mode),
      foreground_(foreground),
      background_(background),
      hooks_(std::move(hooks)),
      ui_(std::make_unique<Ui::EventPage>()),
      setupPanel_(std::make_unique<QDialog>(this)),
      setupUi_(std::make_unique<Ui::EventSetupPanel>()),
      chooseFolder_(folderDialog),
      stamp_(hundredthsSince2010) {
  ui_->setupUi(this);
  setupUi_->setupUi(setupPanel_.get());
  // Both lines name photos, which are anyone's file names (or what the operator typed): never read as
  // markup.
  ui_->textEventDeliveries->setTextFormat(Qt::PlainText);
  ui_->textEventShotStatus->setTextFormat(Qt::PlainText);
  // The status lines keep the room of their longest texts, with a camera's file names, large counts and
  // the longest failure the record may refuse, some listed and some not: the controls below them stay
  // put as the texts come and go.
  const QString shot = QStringLiteral("IMG_20240518_154312.JPG");
  ui_->textEventShotStatus->holdRoomFor({noJobWritten(shot, shot, true), noJobWritten(shot, shot, false)});
  const std::string longestUnrecorded =
      shot.toStdString() +
      ", 550 5.7.1 refused as spam or by policy: it is full (16777216 bytes); "
      "move it aside to start a new one";
  // 99998 unrecorded out of 99999 failures leaves one listed, so deliveries() adds both of its
  // optional parts and the room is measured for the longest form of the line.
  ui_->textEventDeliveries->holdRoomFor(
      {deliveries({99999, 99999, kFailedDeliveriesName, 99998, longestUnrecorded})});
  foregroundStrip_ = placeStrip(foreground_, ui_->eventForegroundStrip);
  backgroundStrip_ = placeStrip(background_, ui_->eventBackgroundStrip);
  // The callback leads back to eventModeSaveNow, which checks the Shot field again at the moment
  // of saving, although eventModeSaveAndText has checked it once before handing over to the panel.
  carrier_ = new CarrierPanel(
      composition_, delivery, [this] { eventModeSaveNow(); }, this);
  connect(foregroundStrip_, &TapeDeckStrip::selectionChanged, this, &EventPage::eventImageSelected);
  connect(backgroundStrip_, &TapeDeckStrip::selectionChanged, this, &EventPage::eventBackgroundSelected);
  // The typed text is replaced by what the search returns. Nothing is loaded here, so the field
  // may now name another shot than the loaded one, which is the case namedShotIsLoaded stops.
  connect(ui_->buttonEventSearch, &QPushButton::clicked, this, [this] {
    ui_->textFieledSearch->setText(
        text(foreground_.tapeDeckSearch(ui_->textFieledSearch->text().toStdString())));
  });
  // The slots in this table share one signature without arguments, so a single loop can connect
  // them; the checked flag that clicked carries is dropped. connect copies the pointers, so the
  // table may end with the constructor.
  const std::pair<QPushButton*, void (EventPage::*)()> actions[] = {
      {ui_->buttonEventLayout, &EventPage::ChangeEventLayout},
      {ui_->buttonAddText, &EventPage::buttonAddTextClicked},
      {ui_->eventModePrintCountUp, &EventPage::eventModePrintCountUp},
      {ui_->eventModePrintCountDown, &EventPage::eventModePrintCountDown},
      {ui_->eventModeSave, &EventPage::eventModeSave},
      {ui_->eventModeSavePrint, &EventPage::eventModeSaveAndPrint},
      {ui_->eventModeSaveEmail, &EventPage::eventModeSaveAndEmail},
      {ui_->eventModeSendText, &EventPage::eventModeSaveAndText},
      {ui_->eventModeStart, &EventPage::eventModeStart},
      {ui_->eventModeStop, &EventPage::eventModeStop},
      {ui_->buttonShowEventSetup, &EventPage::ShowEventSetup},
      {setupUi_->HideEventSetup, &EventPage::HideEventSetup},
      {setupUi_->chooseEventForegroundFolder, &EventPage::chooseEventForegroundFolder},
      {setupUi_->chooseEventBackgroundFolder, &EventPage::chooseEventBackgroundFolder},
      {setupUi_->chooseEventHorzBackgroundFolder, &EventPage::chooseEventHorzBackgroundFolder},
      {setupUi_->chooseEventOutputFolder, &EventPage::chooseEventOutputFolder},
  };
  for (const auto& [button, action] : actions) connect(button, &QPushButton::clicked, this, action);
  // clicked, unlike toggled, is not emitted by setChecked, so updateEventUI can set the radios
  // from the settings without changing the label's colour.
  for (QRadioButton* radio : {ui_->evenColorBlack, ui_->evenColorWhite})
    connect(radio, &QRadioButton::clicked, this, [this, radio] { clickedEventTextColorRadiobutton(radio); });
  // The hook is tested at each click because the windows around the page may leave it empty.
  connect(ui_->buttonShowEventTemplate, &QPushButton::clicked, this, [this] {
    if (hooks_.showEventPrinterTemplate) hooks_.showEventPrinterTemplate();
  });
  showRunning(false);
  updateEventUI();
}

// Defined here, where the generated Ui classes and QDialog are complete types; the header declares
// them only by name, and unique_ptr needs the full type to delete its object.
EventPage::~EventPage() = default;

// The numbers are captured by value, since the block runs later on the main thread, after this
// call may have returned.
void EventPage::showEventCounts(int photos, int jobs) {
  guard_.post([this, photos, jobs] {
    ui_->textPLVCount->setText(QString::number(jobs));
    ui_->textImageCount->setText(QString::number(photos));
  });
}

void EventPage::showPhotoCount(int photos) {
  guard_.post([this, photos] { ui_->textImageCount->setText(QString::number(photos)); });
}

void EventPage::showDeliveries(const DeliveryCounts& counts) {
  // counts is copied into the block because the caller's reference need not live until the block
  // runs.
  guard_.post([this, counts] {
    ui_->textEventDeliveries->setText(deliveries(counts));
    // The line itself shows just the file name of the record; the tooltip gives the stored path,
    // and is emptied when nothing has failed.
    ui_->textEventDeliveries->setToolTip(counts.failed > 0 ? text(counts.record) : QString());
  });
}

void EventPage::eventThreadEnded() {
  // ended() is asked when the block runs and not when it is posted, so the button follows the
  // state of the event mode at that later moment.
  guard_.post([this] { ui_->eventModeStart->setEnabled(mode_.ended()); });
}

// Start needs both conditions: the page is not running and the previous event thread has ended.
// After a Stop the thread may still be finishing, and then eventThreadEnded enables the button
// later.
void EventPage::showRunning(bool running) {
  ui_->eventModeStart->setEnabled(!running && mode_.ended());
  for (QPushButton* button : {ui_->eventModeStop, ui_->eventModeSave, ui_->eventModeSavePrint,
                              ui_->eventModeSaveEmail, ui_->eventModeSendText})
    button->setEnabled(running);
  // New jobs would land where the running thread does not look.
  setupUi_->textFieledEventOutputFolder->setReadOnly(running);
  setupUi_->chooseEventOutputFolder->setEnabled(!running);
}

// Gathers a new snapshot at each call, so a changed setting reaches the event mode when start or
// updateSettings is called with it. Without the mailSetup hook a default MailSetup goes in.
EventSettings EventPage::currentSettings() const {
  return eventSettingsFrom(*composition_.oPLVInfo, hooks_.mailSetup ? hooks_.mailSetup() : MailSetup{});
}

// The button names the layout it leads to, not the present one: while it offers landscape, the
// page is in portrait.
bool EventPage::portraitLayout() const { return ui_->buttonEventLayout->text() == kGoToLandscape; }

// Copies the settings into the widgets and so overwrites edits in the setup fields that
// HideEventSetup has not stored. It also clears the guest's name. It runs at construction and each
// time the setup panel is opened.
void EventPage::updateEventUI() {
  PLVInfo& settings = *composition_.oPLVInfo;
  setupUi_->textFieledEventForegroundFolder->setText(text(settings.sEventModeForegroundFolder));
  setupUi_->textFieledEventBackgroundVertFolder->setText(text(settings.sEventModeBackgroundVertFolder));
  setupUi_->textFieledEventBackgroundHorzFolder->setText(text(settings.sEventModeBackgroundHorzFolder));
  setupUi_->textFieledEventOutputFolder->setText(text(settings.sEventModeOutputFolder));
  setupUi_->textEventEmailTitle->setText(text(settings.sEventModeEmailTitle));
  setupUi_->myEventEmailTextView->setPlainText(text(settings.sEventModeEmailBody));
  setupUi_->textFieledEventSelectedTemplate->setText(text(settings.sEventModeSelectedTemplate));
  QComboBox* printers = setupUi_->comboBoxEventPrinterNames;
  printers->clear();
  // -1 means that no installed printer matches the stored name. If the list holds the same name
  // twice, the later entry is chosen.
  int chosen = -1;
  for (const std::string& name : installedPrinterNames()) {
    printers->addItem(text(name));
    if (name == settings.sEventModePrinterName) chosen = printers->count() - 1;
  }
  // A stored printer that is not installed gives way to the first one in the list, and the change
  // is saved at once so that setting and list agree. With no printers at all chosen stays -1,
  // which leaves the list without a selection.
  if (chosen < 0 && printers->count() > 0) {
    chosen = 0;
    settings.sEventModePrinterName = printers->itemText(0).toStdString();
    settings.SavePLVFile();
  }
  printers->setCurrentIndex(chosen);
  (settings.sEventFontColor == "White" ? ui_->evenColorWhite : ui_->evenColorBlack)->setChecked(true);
  ui_->textFieledEventUserName->clear();
  ui_->evenDropShadow->setChecked(settings.bEventDropShadow);
  // An empty font name or size means that none is stored yet; the widget then keeps the value it
  // has.
  if (!settings.sEventFontName.empty()) ui_->eventFont->setCurrentFont(QFont(text(settings.sEventFontName)));
  if (!settings.sEventLabelSize.empty()) ui_->evenSize->setCurrentText(text(settings.sEventLabelSize));
  // A count below 1 is shown as 1. The composition's own number is not changed here.
  ui_->textEventPrintCount->setText(QString::number(std::max<int>(1, composition_.iEventPrintCount)));
}

// Saves the present composition as the default event project and brings the page's layout in line
// with the current output size.
void EventPage::batchButtonClicked() {
  const std::string project = defaultEventProject();
  std::error_code error;
  // The overload with an error code does not throw. If the folder could not be made, the result of
  // the save below decides, and sEventLastPLVFile keeps its earlier value when that save fails.
  std::filesystem::create_directories(std::filesystem::path(project).parent_path(), error);
  if (composition_.saveImageStateToXML(project, true)) sEventLastPLVFile = project;
  const bool landscape = composition_.newestImageSizeName().find("Horz") != std::string::npos;
  // The button is set to the opposite of the wanted layout because ChangeEventLayout toggles it.
  // For a size name with "Horz" it first offers landscape; the toggle then takes the page to
  // landscape, shows the landscape backgrounds and leaves the button offering portrait.
  ui_->buttonEventLayout->setText(landscape ? kGoToLandscape : kGoToPortrait);
  ChangeEventLayout();
}

// Toggles between portrait and landscape in three steps: the button's text, the folder of the
// background strip, then the output size.
void EventPage::ChangeEventLayout() {
  const PLVInfo& settings = *composition_.oPLVInfo;
  const std::string name = composition_.newestImageSizeName();
  const bool toLandscape = portraitLayout();
  ui_->buttonEventLayout->setText(toLandscape ? kGoToPortrait : kGoToLandscape);
  background_.updateFolder(toLandscape ? settings.sEventModeBackgroundHorzFolder
                                       : settings.sEventModeBackgroundVertFolder);
  // The button and the strip have already switched at this point. A size name that yields no twin
  // ends the change here, and the output size stays as it is.
  const std::optional<std::string> twin = layoutTwinName(name, toLandscape);
  if (!twin) return;
  const int index = firstImageSizeNamed(composition_, *twin);
  if (index < 0) {
    showAlert("Cound not find  image size",
              "Make sure the  image size selected has an identical Horz and Vert size");
    return;
  }
  if (hooks_.applyOutputSize) hooks_.applyOutputSize(index);
}

void EventPage::eventModeStart() {
  // A refused start leaves the page untouched: the old delivery line stays and the buttons do not
  // change.
  if (!mode_.start(currentSettings())) return;
  ui_->textEventDeliveries->clear();
  ui_->textEventDeliveries->setToolTip(QString());
  // Stays set for the whole event; eventModeStop clears it and then starts an update.
  composition_.bSkipHiRes = true;
  showRunning(true);
  if (hooks_.enterEventMode) hooks_.enterEventMode(true);
}

// The flag is cleared before StartUpdate, so that this update no longer runs with bSkipHiRes set.
void EventPage::eventModeStop() {
  if (hooks_.enterEventMode) hooks_.enterEventMode(false);
  composition_.bSkipHiRes = false;
  composition_.StartUpdate();
  // Must come before showRunning, which asks mode_.ended() to decide whether Start may be pressed
  // again.
  mode_.stop();
  showRunning(false);
  ui_->eventModeStart->setEnabled(mode_.ended());
}

// Compares file names without their folders, exactly and with case. With /shots/A.JPG loaded, the
// field may hold "A.JPG" or nothing; "B.JPG" stops the request and fills the status line.
bool EventPage::namedShotIsLoaded() {
  const QString named = ui_->textFieledSearch->text();
  const QString loaded =
      QFileInfo(text(composition_.pForegroundBitmapInfo->sourceImageFullPath())).fileName();
  if (named.isEmpty() || named == loaded) return true;
  // The shot selected in the strip only decides which of the two messages appears; the refusal
  // itself is already settled.
  const QString found = QFileInfo(text(foreground_.getSelectedImageName())).fileName();
  ui_->textEventShotStatus->setText(noJobWritten(loaded, named, found == named));
  return false;
}

// The shared path of the save, print and mail buttons. The shot check comes first, so a refused
// request neither writes a job nor changes the address field.
void EventPage::request(int mode) {
  if (!namedShotIsLoaded()) return;
  const EventJobResult result =
      requestEventJob(composition_, mode, ui_->textFieledEventEmail->text().toStdString(),
                      composition_.oPLVInfo->sEventModeOutputFolder, stamp_);
  if (mode == kSaveAndPrint)
    ui_->textEventPrintCount->setText(QString::number(composition_.iEventPrintCount));
  // With another outcome the address stays in its field, so the operator can try again without
  // typing it anew.
  if (result.outcome == EventJobOutcome::Written) showJobWritten();
}

void EventPage::showJobWritten() {
  ui_->textEventShotStatus->clear();
  // A placeholder until the next showEventCounts puts a number here.
  ui_->textPLVCount->setText("add");
  foreground_.updateUI();
  // Tests the address held by the composition, not the text in the field, so the field is cleared
  // just when the composition has an address.
  if (!composition_.sEventEmail.empty()) ui_->textFieledEventEmail->clear();
}

void EventPage::eventModeSave() { request(kSave); }
void EventPage::eventModeSaveAndPrint() { request(kSaveAndPrint); }
void EventPage::eventModeSaveAndEmail() { request(kSaveAndMail); }
void EventPage::eventModeSaveAndText() {
  // The same check as in request, made before the carrier panel receives the address.
  if (namedShotIsLoaded()) carrier_->eventModeSaveAndText(ui_->textFieledEventEmail->text());
}

void EventPage::eventModeSaveNow() {
  if (!namedShotIsLoaded()) return;
  // The plovik:: prefix is needed: inside the class the plain name means this method, which hides
  // the free function of the same name.
  if (plovik::eventModeSaveNow(composition_, composition_.oPLVInfo->sEventModeOutputFolder, stamp_).outcome !=
      EventJobOutcome::Written)
    return;
  showJobWritten();
}

// Reads the field and not iEventPrintCount, so the up and down buttons step from a number the
// operator has just typed. The range keeps the result within what a project may hold.
int EventPage::typedPrintCount() const {
  return typedInteger(ui_->textEventPrintCount->text(), ranges::kPrintCount);
}

void EventPage::eventModePrintCountUp() {
  composition_.iEventPrintCount = printCountUp(typedPrintCount());
  ui_->textEventPrintCount->setText(QString::number(composition_.iEventPrintCount));
}

void EventPage::eventModePrintCountDown() {
  composition_.iEventPrintCount = printCountDown(typedPrintCount());
  ui_->textEventPrintCount->setText(QString::number(composition_.iEventPrintCount));
}

// Stores the chosen style as the new default, then builds a label from it and adds the label to
// the composition. The style is saved before the label is added, so it is kept even if adding
// fails.
void EventPage::buttonAddTextClicked() {
  PLVInfo& settings = *composition_.oPLVInfo;
  const bool black = ui_->evenColorBlack->isChecked();
  settings.sEventFontName = ui_->eventFont->currentFont().family().toStdString();
  settings.sEventLabelSize = ui_->evenSize->currentText().toStdString();
  settings.sEventFontColor = black ? "Black" : "White";
  settings.bEventDropShadow = ui_->evenDropShadow->isChecked();
  settings.SavePLVFile();

  auto label = std::make_shared<FontObject>();
  label->sText = ui_->textFieledEventUserName->text().toStdString();
  label->sFontName = settings.sEventFontName;
  label->sLabelSize = settings.sEventLabelSize;
  // The size in points is cut to a whole number, so 36.5 becomes 36. A size text that gives no
  // positive number leaves the FontObject's own starting size in place.
  if (const double points = guestLabelPointSize(label->sLabelSize); points > 0)
    label->iFontSize = static_cast<int>(points);
  label->bDropShadow = settings.bEventDropShadow;
  if (label->bDropShadow) {
    label->iFontDropShadowHorz = 3;
    label->iFontDropShadowVert = -3;
  }
  // Fill and shadow are opposites so that the text stands out. Black gives 0 for the three fill
  // parts and 1 for the shadow, which is white; white gives 1 and 0.
  const double fill = black ? 0 : 1;
  label->sFontColor = settings.sEventFontColor;
  label->dFontFillRed = label->dFontFillGreen = label->dFontFillBlue = fill;
  label->dFontDropshadowGlowRed = label->dFontDropshadowGlowGreen = label->dFontDropshadowGlowBlue = 1 - fill;
  // Called once text, font, size and shadow are set, so that the label is complete when its
  // rectangle is fitted.
  fitLabelRect(*label);
  // Read before the label is moved into addFontObject, since the pointer is empty afterwards.
  const bool onBackground = label->sLevel == "Background" || label->sLevel == "Background Layer";
  // A negative index means that the label was not added. The name then stays in its field and no
  // redraw is started.
  if (addFontObject(composition_, std::move(label)) < 0) return;
  composition_.iSelectedImageObject = -1;
  ui_->textFieledEventUserName->clear();
  if (hooks_.labelAdded) hooks_.labelAdded();
  if (onBackground) composition_.pBackgroundBitmapInfo->bScaleChange = true;
  composition_.StartUpdate();
}

void EventPage::clickedEventTextColorRadiobutton(const QObject* sender) {
  const QString key = keyEquivalent(sender);
  // A sender with another key, or none, changes nothing.
  if (key != "1" && key != "2") return;
  setShared(composition_.oFontLabelObject[2].sFontColor, key == "1" ? "Black" : "White");
}

// Loads the shot selected in the strip and writes its file name into the Shot field, which is what
// lets namedShotIsLoaded pass afterwards. An empty path, meaning no selection, leaves the loaded
// shot alone.
void EventPage::eventImageSelected() {
  const std::string path = foreground_.getSelectedImageName();
  if (path.empty()) return;
  ui_->textFieledSearch->setText(QFileInfo(text(path)).fileName());
  ui_->textEventShotStatus->clear();
  composition_.pForegroundBitmapInfo->setSourceImageFullPath(path);
  // Both flags are set before StartUpdate, so the update already finds the source marked as
  // changed and the base green marked as missing.
  composition_.pForegroundBitmapInfo->bOrgFileChange = true;
  composition_.pCombinedBitmapInfo->bHaveBaseGreen = false;
  composition_.StartUpdate();
}

void EventPage::eventBackgroundSelected() {
  const std::string path = background_.getSelectedImageName();
  if (path.empty()) return;
  if (chooseEventBackground(composition_, path, sEventLastPLVFile) && hooks_.updateAllUI)
    hooks_.updateAllUI();
  const bool vertical = composition_.newestImageSizeName().find("Vert") != std::string::npos;
  // The page's layout wins over the size the background brought with it. In portrait with a "Horz"
  // size, the button is first set to offer portrait; the toggle then ends in portrait again and
  // looks for the portrait twin of the size.
  if (portraitLayout() != vertical) {
    ui_->buttonEventLayout->setText(portraitLayout() ? kGoToPortrait : kGoToLandscape);
    ChangeEventLayout();
  }
  composition_.StartUpdate();
}

// The fields are refilled before the panel appears. show() does not block, so the event page stays
// usable, and raise() brings forward a panel that is already open.
void EventPage::ShowEventSetup() {
  updateEventUI();
  setupPanel_->show();
  setupPanel_->raise();
}

void EventPage::HideEventSetup() {
  PLVInfo& settings = *composition_.oPLVInfo;
  settings.sEventModeForegroundFolder = setupUi_->textFieledEventForegroundFolder->text().toStdString();
  settings.sEventModeBackgroundVertFolder =
      setupUi_->textFieledEventBackgroundVertFolder->text().toStdString();
  settings.sEventModeBackgroundHorzFolder =
      setupUi_->textFieledEventBackgroundHorzFolder->text().toStdString();
  // The output folder of a running event must not change, so the field is ignored until the event
  // thread has ended.
  if (mode_.ended())
    settings.sEventModeOutputFolder = setupUi_->textFieledEventOutputFolder->text().toStdString();
  settings.sEventModeEmailTitle = setupUi_->textEventEmailTitle->text().toStdString();
  settings.sEventModeEmailBody = setupUi_->myEventEmailTextView->toPlainText().toStdString();
  settings.sEventModeSelectedTemplate = setupUi_->textFieledEventSelectedTemplate->text().toStdString();
  settings.sEventModePrinterName = setupUi_->comboBoxEventPrinterNames->currentText().toStdString();
  settings.SavePLVFile();
  foreground_.setOutputFolder(settings.sEventModeOutputFolder);
  // Comes after the fields are stored, because currentSettings reads them from oPLVInfo and not
  // from the panel.
  mode_.updateSettings(currentSettings());
  setupPanel_->close();
}

void EventPage::eventTemplateChosen() {
  setupUi_->textFieledEventSelectedTemplate->setText(text(composition_.oPLVInfo->sEventModeSelectedTemplate));
  mode_.updateSettings(currentSettings());
}

// setting is a reference into the settings and changes only when a folder was picked. The field
// has to follow it, since HideEventSetup copies the fields back over the settings. Nothing is
// saved to disk here.
void EventPage::chooseFolder(const QString& title, std::string& setting, QWidget* field) {
  const std::optional<std::string> folder = chooseFolder_(title, setting);
  if (!folder) return;
  setting = *folder;
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->setText(text(setting));
}

void EventPage::chooseEventForegroundFolder() {
  PLVInfo& settings = *composition_.oPLVInfo;
  chooseFolder(tr("New Shots Folder"), settings.sEventModeForegroundFolder,
               setupUi_->textFieledEventForegroundFolder);
  // The history file lies in the shots folder, so its location is set before updateFolder turns to
  // that folder. After a cancelled dialog both calls repeat the folder already set.
  foreground_.myNextFileInFolder.setHistoryFileLocation(settings.sEventModeForegroundFolder,
                                                        "EventForegroundHistory.dat");
  foreground_.updateFolder(settings.sEventModeForegroundFolder);
}

void EventPage::chooseEventBackgroundFolder() {
  PLVInfo& settings = *composition_.oPLVInfo;
  chooseFolder(tr("Portrait Backgrounds"), settings.sEventModeBackgroundVertFolder,
               setupUi_->textFieledEventBackgroundVertFolder);
  background_.updateFolder(settings.sEventModeBackgroundVertFolder);
}

void EventPage::chooseEventHorzBackgroundFolder() {
  PLVInfo& settings = *composition_.oPLVInfo;
  chooseFolder(tr("Landscape Backgrounds"), settings.sEventModeBackgroundHorzFolder,
               setupUi_->textFieledEventBackgroundHorzFolder);
  background_.updateFolder(settings.sEventModeBackgroundHorzFolder);
}

void EventPage::chooseEventOutputFolder() {
  // The button is disabled while an event runs, but this is a public slot and can be called
  // without it.
  if (!mode_.ended()) return;
  PLVInfo& settings = *composition_.oPLVInfo;
  chooseFolder(tr("Event Output Folder"), settings.sEventModeOutputFolder,
               setupUi_->textFieledEventOutputFolder);
  foreground_.setOutputFolder(settings.sEventModeOutputFolder);
}

}  // namespace plovik
