// The production controller's sorting controls and its gallery, help and social panels, through the
// real forms, with the gallery page shown in a real web view offscreen.
#include <QLabel>
#include <QLineEdit>
#include <QWebEngineView>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "../WebClick.h"
#include "ProFeaturesFixture.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/PumpEvents.h"
#include "support/RecordingAlerts.h"
#include "ui/pages/LocalPage.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/galleries/GalleryRun.h"
#include "workflows/galleries/PhotoSort.h"

namespace fs = std::filesystem;

namespace plovik::test {
namespace {

class GalleryPanelsTest : public ProFeaturesFixture {
 protected:
  void SetUp() override {
    ProFeaturesFixture::SetUp();
    peers.fileDialogs = &dialogs_;
  }
  std::vector<QWidget*> roots() const override {
    return {controller->window(), pro->galleryPanel(), pro->helpPanel(), pro->facebookPanel(),
            pro->aboutPanel()};
  }
  QString text(const char* name) const {
    if (auto* edit = controller->window()->findChild<QLineEdit*>(name)) return edit->text();
    return label(name)->text();
  }
  // A gallery page of the temporary folder with one "Select" link per entry of links.
  void writePage(GalleryKind kind, const std::vector<std::string>& links) {
    std::string html = galleryPageHeader();
    for (size_t i = 0; i < links.size(); ++i)
      html += "<td><a href=\"" + links[i] + "\"><input type=\"button\" value=\"Select\" id=\"b" +
              std::to_string(i) + "\" /></a></td>";
    fs::create_directories(tempFilesDir());
    writeFileBytes(fs::path(tempFilesDir()) / galleryPageName(kind), html + galleryPageEnd());
  }
  QWebEngineView& galleryView() { return *find<QWebEngineView>("MyGalleryView"); }
  // The sort copies off the main thread; the buttons are back once its end reached the panel.
  bool sortEnded() {
    return pumpUntil([&] {
      return button("buttonSortImages")->isEnabled() && button("buttonSelectSortFolder")->isEnabled();
    });
  }
  bool showPage(GalleryKind kind) {
    pro->galleryRun().setGalleryToView(kind);
    pro->showGalleryViewer();
    return pumpUntil([&] { return pro->galleryPanel()->isVisible(); });
  }

  FakeDialogs dialogs_;
  RecordingAlerts alerts_;
};

TEST_F(GalleryPanelsTest, SortingShowsTheCountsOfTheListMadeWhenTheFolderWasChosen) {
  const fs::path card = home.root() / "card";
  fs::create_directories(card);
  QImage wide(60, 40, QImage::Format_RGB32), tall(40, 60, QImage::Format_RGB32);
  wide.fill(Qt::red);
  tall.fill(Qt::blue);
  ASSERT_TRUE(testimages::writeImageFile(wide, QString::fromStdString((card / "w.jpg").string())));
  ASSERT_TRUE(testimages::writeImageFile(tall, QString::fromStdString((card / "t.png").string())));

  button("buttonSortImages")->click();
  EXPECT_EQ(alerts_.shown().size(), 1u) << "no folder chosen: nothing to sort";

  dialogs_.answers.push_back(card.string());
  button("buttonSelectSortFolder")->click();
  EXPECT_EQ(text("textBatchSortFolder"), QString::fromStdString(card.string()));
  EXPECT_EQ(text("textNumberOfImages"), "2");
  EXPECT_EQ(text("textNumberOfVImages"), "0");
  // A photo added after the choice waits for the next choice.
  ASSERT_TRUE(testimages::writeImageFile(tall, QString::fromStdString((card / "u.png").string())));
  button("buttonSortImages")->click();
  ASSERT_TRUE(sortEnded());
  EXPECT_EQ(text("textNumberOfVImages"), "1");
  EXPECT_EQ(text("textNumberOfHImages"), "1");
  EXPECT_TRUE(fs::exists(card / "Portrait/t.png"));
  EXPECT_TRUE(fs::exists(card / "Landscape/w.jpg"));
  EXPECT_FALSE(fs::exists(card / "Portrait/u.png"));
  EXPECT_EQ(alerts_.shown().size(), 1u);
}

// The photos are copied by a thread of the sort's own, never by the main thread, which meanwhile shows
// the counts as they come; neither button starts anything until the sort has ended.
TEST_F(GalleryPanelsTest, SortingCopiesOffTheMainThreadAndShowsTheCountsAsTheyCome) {
  const fs::path card = home.root() / "card";
  fs::create_directories(card);
  QImage wide(60, 40, QImage::Format_RGB32);
  wide.fill(Qt::red);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(testimages::writeImageFile(
        wide, QString::fromStdString((card / ("w" + std::to_string(i) + ".jpg")).string())));
  dialogs_.answers.push_back(card.string());
  button("buttonSelectSortFolder")->click();

  std::mutex mutex;
  std::condition_variable released;
  bool mainThreadFree = false;
  std::vector<bool> copiedOnMainThread;
  setPhotoSortCopyHook([&](const std::string&) {
    std::unique_lock lock(mutex);
    copiedOnMainThread.push_back(isMainThread());
    // The first copy waits until the main thread, free again, has seen the sort under way; on the
    // main thread itself it would wait in vain (bounded, so that the test ends and fails).
    released.wait_for(lock, std::chrono::seconds(10), [&] { return mainThreadFree; });
  });
  button("buttonSortImages")->click();
  EXPECT_FALSE(button("buttonSortImages")->isEnabled());
  EXPECT_FALSE(button("buttonSelectSortFolder")->isEnabled());
  EXPECT_EQ(text("textNumberOfHImages"), "0");
  button("buttonSortImages")->click();  // nothing: one sort at a time
  {
    std::lock_guard lock(mutex);
    mainThreadFree = true;
  }
  released.notify_all();
  const bool ended = sortEnded();
  setPhotoSortCopyHook(nullptr);
  ASSERT_TRUE(ended);
  EXPECT_EQ(text("textNumberOfHImages"), "3");
  EXPECT_EQ(text("textNumberOfVImages"), "0");
  EXPECT_EQ(copiedOnMainThread, std::vector<bool>(3, false));
  EXPECT_TRUE(alerts_.shown().empty());
}

TEST_F(GalleryPanelsTest, ClickingSelectAppliesThatBackgroundAndHidesThePanel) {
  SystemInfo& si = *composition;
  {
    std::lock_guard lock(settingsMutex());
    si.myGalleryNames = {"/pick/a.jpg", "/pick/b.jpg"};
  }
  si.pBackgroundBitmapInfo->setSourceImageFullPath("/kept.jpg");
  writePage(GalleryKind::Background, {"abc", "99", "1"});
  ASSERT_TRUE(showPage(GalleryKind::Background));

  for (const char* refused : {"#b0", "#b1"}) {
    ASSERT_TRUE(clickElement(galleryView(), refused)) << refused;
    const int refusedBefore = pro->galleryPage()->refusedCount();
    pumpUntil([&] { return pro->galleryPage()->refusedCount() > refusedBefore; });
    EXPECT_TRUE(pro->galleryPanel()->isVisible()) << refused;
    EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), "/kept.jpg") << refused;
  }
  const int requests = si.iNewThreadCount.load();
  ASSERT_TRUE(clickElement(galleryView(), "#b2"));
  ASSERT_TRUE(pumpUntil([&] { return !pro->galleryPanel()->isVisible(); }));
  EXPECT_EQ(si.pBackgroundBitmapInfo->sourceImageFullPath(), "/pick/b.jpg");
  EXPECT_TRUE(si.pBackgroundBitmapInfo->bOrgFileChange.load());
  EXPECT_EQ(si.iNewThreadCount.load(), requests + 1);
  EXPECT_EQ(galleryView().url().fileName(), "Gallery.htm") << "the pick stays on the page";
}

// A gallery shown before its folder was chosen has no pictures; choosing the folder on the settings tab
// makes that folder's gallery at once, and with the panel closed, the next request makes it.
TEST_F(GalleryPanelsTest, ChoosingTheGalleryFolderMakesItsGallery) {
  SystemInfo& si = *composition;
  const fs::path pick = home.root() / "pick";
  for (const char* name : {"a.jpg", "b.png"}) writeFileBytes(pick / name, "a picture");
  writePage(GalleryKind::Background, {});
  si.bHaveGallery = true;
  ASSERT_TRUE(showPage(GalleryKind::Background));
  ASSERT_FALSE(si.bProcessingGallery.load());

  dialogs_.answers.push_back(pick.string());
  button("buttonSettingsPickDirectory")->click();

  EXPECT_EQ(si.oPLVInfo->sPickDirectory, pick.string());
  EXPECT_TRUE(si.bProcessingGallery.load());
  EXPECT_FALSE(si.bHaveGallery.load());
  {
    std::lock_guard lock(settingsMutex());
    EXPECT_EQ(si.myGalleryNames,
              (std::vector<std::string>{(pick / "a.jpg").string(), (pick / "b.png").string()}));
  }

  // With the panel closed, the old page is dropped and the next Gallery click makes the new one.
  si.bProcessingGallery = false;
  si.bHaveGallery = true;
  pro->galleryPanel()->hide();
  dialogs_.answers.push_back(pick.string());
  button("buttonSettingsPickDirectory")->click();
  EXPECT_FALSE(si.bHaveGallery.load());
  EXPECT_FALSE(si.bProcessingGallery.load());
}

TEST_F(GalleryPanelsTest, PickingAPresetAppliesItAndRefreshesThePanels) {
  SystemInfo& si = *composition;
  writePage(GalleryKind::Adjustment, {"10"});
  ASSERT_TRUE(showPage(GalleryKind::Adjustment));
  ASSERT_TRUE(clickElement(galleryView(), "#b0"));
  ASSERT_TRUE(pumpUntil([&] { return !pro->galleryPanel()->isVisible(); }));
  EXPECT_TRUE(si.bUseBlueLogic);
  EXPECT_EQ(si.pCombinedBitmapInfo->sliderRestoredDarkAreas, 65);
}

TEST_F(GalleryPanelsTest, GalleryAndShareButtonsReachTheirActions) {
  SystemInfo& si = *composition;
  for (Feature feature : {Feature::Gallery, Feature::Share}) controller->setFeatureAvailable(feature, true);
  button("mainButtonGallery")->click();
  EXPECT_FALSE(si.bProcessingGallery.load()) << "without a gallery folder no gallery starts";
  EXPECT_EQ(alerts_.titles(), std::vector<std::string>{"No gallery pictures"});
  const fs::path pick = home.root() / "pick";
  writeFileBytes(pick / "a.jpg", "a picture");
  si.oPLVInfo->sPickDirectory = pick.string();
  button("mainButtonGallery")->click();
  EXPECT_TRUE(si.bProcessingGallery.load()) << "without a page the button starts a gallery";
  button("mainButtonAdjustGallery")->click();
  EXPECT_FALSE(si.bProcessingAdjGallery.load()) << "not while the other gallery runs";
  si.bProcessingGallery = false;
  si.bSkipHiRes = false;

  button("mainButtonFacebook")->click();
  EXPECT_TRUE(pro->facebookPanel()->isVisible());
  button("buttonHideFacebook")->click();
  EXPECT_FALSE(pro->facebookPanel()->isVisible());
  pro->ShowAboutBox();
  EXPECT_TRUE(pro->aboutPanel()->isVisible());
  button("buttonHideAboutBox")->click();
  EXPECT_FALSE(pro->aboutPanel()->isVisible());
}

TEST_F(GalleryPanelsTest, HelpIsLoadedOnlyOverHttps) {
  struct Case {
    std::string site;
    QString loaded;
  } cases[] = {
      {"", ""},
      {"http://127.0.0.1:9", ""},
      {"file:///etc", ""},
      {"https://127.0.0.1:9", "https://127.0.0.1:9/MacStandaloneHelp/IndexMac.htm"},
  };
  for (const Case& c : cases) {
    LocalPage& page = *pro->helpPage();
    page.load(QUrl("about:blank"));
    pro->setHelpSite(c.site);
    pro->showProPLVHelp();
    EXPECT_TRUE(pro->helpPanel()->isVisible()) << c.site;
    const QString requested = page.requestedUrl().toString();
    EXPECT_EQ(requested == "about:blank" ? QString() : requested, c.loaded) << c.site;
    button("buttonHideHelp")->click();
    EXPECT_FALSE(pro->helpPanel()->isVisible());
  }
}

}  // namespace
}  // namespace plovik::test
