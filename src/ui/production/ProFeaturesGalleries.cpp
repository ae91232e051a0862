// The production controller's galleries, photo sorting, help, social-network and About panels.
#include <QCoreApplication>
#include <QPushButton>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include "platform/Alerts.h"
#include "platform/Paths.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/control/ControlWindowPeers.h"
#include "ui/pages/LocalPage.h"
#include "ui/production/ProFeaturesController.h"
#include "ui_ControlPickerWindow.h"
#include "ui_MyAboutPanel.h"
#include "ui_MyFacebookPanel.h"
#include "ui_MyGalleryPanel.h"
#include "ui_MyHelpPanel.h"
#include "workflows/batch/BatchController.h"
#include "workflows/files/FileDialogs.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/galleries/GalleryRun.h"
#include "workflows/galleries/PhotoSort.h"

#ifndef PLOVIK_HELP_SITE
// Used only when the build defines no site of its own. A definition has to be something helpSite_
// can be assigned from, such as a string literal.
#define PLOVIK_HELP_SITE ""
#endif

namespace plovik {

namespace {

// Passed together with the chosen folder, so each sorted folder has its own history under this
// same name.
constexpr char kSortHistoryName[] = "HistorySort.dat";
// Brings its own leading slash, because showProPLVHelp appends it to the site as it stands.
constexpr char kHelpPagePath[] = "/MacStandaloneHelp/IndexMac.htm";

// Makes a top-level tool window without a parent, so the returned pointer is its only owner. The
// widgets setupUi creates are its children and go with it, which leaves the form's pointers valid
// only while the panel lives.
template <class Form>
std::unique_ptr<QWidget> makeToolPanel(Form& form) {
  auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
  form.setupUi(panel.get());
  return panel;
}

// setPage replaces the page the view had, so this must come before anything is loaded into the
// view. The page is returned so that the controller can set its root and link handler directly.
LocalPage* installPage(QWebEngineView* view) {
  auto* page = new LocalPage(view);
  view->setPage(page);
  return page;
}

// Plain decimal digits without grouping: 1234 is shown as 1234, not 1,234.
QString count(int value) { return QString::asprintf("%d", value); }

}  // namespace

// Each form is created before makeToolPanel fills it, and each view exists only after that, so the
// pages come last. Has to run before connectGalleryActions, which dereferences these forms.
void ProFeaturesController::makeGalleryPanels() {
  nextItemToSort = std::make_unique<NextFileInFolder>();
  photoSort_ = std::make_unique<PhotoSortRun>();
  helpSite_ = PLOVIK_HELP_SITE;
  gallery_ = std::make_unique<Ui::MyGalleryPanel>();
  help_ = std::make_unique<Ui::MyHelpPanel>();
  facebook_ = std::make_unique<Ui::MyFacebookPanel>();
  about_ = std::make_unique<Ui::MyAboutPanel>();
  MyGalleryPanel = makeToolPanel(*gallery_);
  MyHelpPanel = makeToolPanel(*help_);
  MyFacebookPanel = makeToolPanel(*facebook_);
  MyAboutPanel = makeToolPanel(*about_);
  about_->textAboutVersion->setText(QCoreApplication::applicationVersion());

  // A load that ends well leads to galleryPageLoaded, which reloads the page once and then opens
  // the panel. A click on a picture comes back through galleryLinkClicked.
  galleryPage_ = installPage(gallery_->MyGalleryView);
  galleryPage_->setLinkHandler([this](const QUrl& url) { galleryLinkClicked(url); });
  connect(galleryPage_, &LocalPage::loadedOk, this, &ProFeaturesController::galleryPageLoaded);
  helpPage_ = installPage(help_->MyHelpView);
  // The social view shows only what its form gives it: its page may load nothing.
  facebookPage_ = installPage(facebook_->MyFacebookView);
}

// Needs the panels of makeGalleryPanels, since connecting the actions reads their buttons. The
// callbacks reach batch_ and the viewer through this when they are called, not when they are
// registered.
void ProFeaturesController::setUpGalleryRuns(SystemInfo& composition) {
  galleryRun_ = std::make_unique<GalleryRun>(composition, tempFilesDir());
  galleryRun_->setViewer([this] { showGalleryViewer(); });
  galleryRun_->setBatchRunning([this] { return !batch_->isStopped(); });
  galleryRun_->registerIdleSteps(idleSteps_);
  connectGalleryActions();
}

// To be called once: a second call would connect every button again and run its action twice for
// one click.
void ProFeaturesController::connectGalleryActions() {
  const auto click = [this](QAbstractButton* button, void (ProFeaturesController::*action)()) {
    connect(button, &QAbstractButton::clicked, this, action);
  };
  click(ui.buttonSelectSortFolder, &ProFeaturesController::selectImagerSortFolder);
  click(ui.buttonSortImages, &ProFeaturesController::sortImagesInFolder);
  click(ui.mainButtonGallery, &ProFeaturesController::showGallery);
  click(ui.mainButtonAdjustGallery, &ProFeaturesController::showAdjustGallery);
  click(ui.mainButtonFacebook, &ProFeaturesController::ShowFacebook);
  click(gallery_->buttonEndShowGallery, &ProFeaturesController::endShowGallery);
  click(help_->buttonHideHelp, &ProFeaturesController::hideHelp);
  click(facebook_->buttonUpLoadToFacebook, &ProFeaturesController::UpLoadToFacebook);
  click(facebook_->buttonHideFacebook, &ProFeaturesController::HideFacebook);
  click(about_->buttonHideAboutBox, &ProFeaturesController::HideAboutBox);
}

// Without the window's file dialogs, or when the user cancels, the earlier folder and its counts
// stay. The folder and the history location are set before the search, and the file count is read
// after it.
void ProFeaturesController::selectImagerSortFolder() {
  ControlWindowPeers* peers = controlWindow_.peers();
  if (peers == nullptr || peers->fileDialogs == nullptr) return;
  const std::optional<std::string> folder =
      peers->fileDialogs->FindFolder("Select Folder to Sort", nextItemToSort->sFolderToCheck());
  if (!folder) return;
  ui.textBatchSortFolder->setText(QString::fromStdString(*folder));
  nextItemToSort->setFolderToCheck(*folder);
  nextItemToSort->setHistoryFileLocation(*folder, kSortHistoryName);
  nextItemToSort->FindPhotosInFolder();
  ui.textNumberOfImages->setText(count(nextItemToSort->iFileCount()));
  // The orientation counts belong to a finished sort of the earlier folder, so they start again
  // from zero.
  ui.textNumberOfVImages->setText(count(0));
  ui.textNumberOfHImages->setText(count(0));
}

void ProFeaturesController::sortImagesInFolder() {
  if (photoSort_->running()) return;
  const std::string folder = nextItemToSort->sFolderToCheck();
  if (folder.empty()) {
    showAlert("No folder to sort", "Choose the folder whose photos are to be sorted first.");
    return;
  }
  // Serves three times: with an empty result to zero the counts, as the progress callback and for
  // the final result. Seven portrait and five landscape photos show as 7 in the V field and 5 in
  // the H field.
  const auto show = [this](const PhotoSortResult& sorted) {
    ui.textNumberOfVImages->setText(count(sorted.portrait));
    ui.textNumberOfHImages->setText(count(sorted.landscape));
  };
  // Copying takes as long as the photos are large: it runs off the main thread, and until it ends
  // neither another sort nor another folder can start.
  const auto sorting = [this](bool on) {
    ui.buttonSortImages->setEnabled(!on);
    ui.buttonSelectSortFolder->setEnabled(!on);
  };
  sorting(true);
  show({});
  // The callbacks hold show and sorting by copy, because these locals are gone when the run ends.
  // Both touch widgets, so they have to be called on the main thread.
  photoSort_->start(folder, nextItemToSort->oFilesInFolder(), show,
                    [show, sorting](const PhotoSortResult& result) {
                      show(result);
                      // Both buttons come back before a failure is reported, so a sort with failed
                      // photos does not leave them disabled.
                      sorting(false);
                      if (!result.failed.empty())
                        showAlert("Some photos were not sorted", photoSortFailureMessage(result));
                    });
}

void ProFeaturesController::showGallery() { showOrStartGallery(GalleryKind::Background); }

void ProFeaturesController::showAdjustGallery() { showOrStartGallery(GalleryKind::Adjustment); }

// Shows the gallery of this kind if its page exists and otherwise starts the run that makes it. In
// the second case nothing opens here: the run gets to showGalleryViewer through the callback set
// in setUpGalleryRuns.
void ProFeaturesController::showOrStartGallery(GalleryKind kind) {
  SystemInfo& si = *pMySystemInfo;
  const bool background = kind == GalleryKind::Background;
  // The two galleries drive the same composition: neither starts while the other runs.
  if ((background ? si.bProcessingAdjGallery : si.bProcessingGallery).load()) return;
  // Without a page (also while its own run is in progress) the gallery is made (again).
  if (!(background ? si.bHaveGallery : si.bHaveAdjGallery).load()) {
    background ? galleryRun_->LoadGalleryNamesToProcess() : galleryRun_->SetupAdjustGallery();
    return;
  }
  // The kind is set first because showGalleryViewer asks the run for the path of the gallery to
  // view.
  galleryRun_->setGalleryToView(kind);
  showGalleryViewer();
}

void ProFeaturesController::showGalleryViewer() {
  const QUrl page = QUrl::fromLocalFile(QString::fromStdString(galleryRun_->galleryToViewPath()));
  galleryPage_->setRoot(page);
  // Loaded twice before the panel shows, so that pictures of an earlier run are never shown.
  bReloadWebview = true;
  galleryPage_->load(page);
}

// Runs twice for one showing. The first load finds the flag set, clears it and reloads past the
// cache; the second finds it clear and opens the panel. Clearing the flag before the reload is
// what ends the cycle.
void ProFeaturesController::galleryPageLoaded() {
  if (bReloadWebview) {
    bReloadWebview = false;
    galleryPage_->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    return;
  }
  setEffectPanelOpen(*MyGalleryPanel, true);
}

void ProFeaturesController::galleryLinkClicked(const QUrl& url) {
  // Read before the pick, so that it describes the gallery in which the link was clicked. If the
  // pick is refused, the panel stays open and nothing is refreshed.
  const bool presets = galleryRun_->viewingAdjustments();
  if (!galleryRun_->pick(url.toString().toStdString())) return;
  if (presets) {
    UpdateAllUI();
    controlWindow_.UpdateAllUI();
  }
  MyGalleryPanel->hide();
}

// Dropping bHaveGallery makes the next showGallery build the pictures anew. If the background
// gallery is neither visible nor being made, the work waits for that click; an adjustment gallery
// on show is left alone.
void ProFeaturesController::galleryFolderChanged() {
  SystemInfo& si = *pMySystemInfo;
  si.bHaveGallery = false;
  // A run in progress starts again with the new folder's pictures, and so does the gallery on show.
  const bool shown = MyGalleryPanel->isVisible() && !galleryRun_->viewingAdjustments();
  if (shown || si.bProcessingGallery.load()) galleryRun_->LoadGalleryNamesToProcess();
}

void ProFeaturesController::endShowGallery() { MyGalleryPanel->hide(); }

void ProFeaturesController::showProPLVHelp() {
  const QString site = QString::fromStdString(helpSite_);
  const QUrl page(site + kHelpPagePath);
  // Help comes from the maker's site over https only; any other address is not loaded.
  if (page.scheme() == "https" && !page.host().isEmpty()) {
    // The root is given a closing slash only where the site lacks one, and it is set before the
    // load it applies to.
    helpPage_->setRoot(QUrl(site.endsWith('/') ? site : site + '/'));
    helpPage_->load(page);
  } else {
    qWarning("No help site reached over https is configured: the help page is not loaded");
  }
  // The panel opens whether or not a page was loaded.
  setEffectPanelOpen(*MyHelpPanel, true);
}

void ProFeaturesController::hideHelp() { MyHelpPanel->hide(); }

void ProFeaturesController::ShowFacebook() { setEffectPanelOpen(*MyFacebookPanel, true); }

void ProFeaturesController::HideFacebook() { MyFacebookPanel->hide(); }

// Steps back within the view's own history and does nothing on its first page.
void ProFeaturesController::proFacebookBack() {
  if (facebook_->MyFacebookView->history()->canGoBack()) facebook_->MyFacebookView->back();
}

void ProFeaturesController::ShowAboutBox() { setEffectPanelOpen(*MyAboutPanel, true); }

// Hiding keeps the panel and its widgets, so ShowAboutBox opens the same window again.
void ProFeaturesController::HideAboutBox() { MyAboutPanel->hide(); }

}  // namespace plovik
