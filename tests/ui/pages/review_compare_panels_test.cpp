// The review and compare panels on the real web engine, offscreen: their pages as a browser shows them,
// real clicks on their buttons and images, and what a choice does to the composition and the worker.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <filesystem>

#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/LogCapture.h"
#include "support/PlantedFiles.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "ui/PlovikAppDelegate.h"
#include "ui/pages/CompareFiles.h"
#include "ui/pages/PagePhotos.h"
#include "ui/pages/ReviewBatchOutput.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/pages/ComparePage.h"
#include "workflows/pages/ReviewPages.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

constexpr int kWait = 30000;

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

void writePhoto(const fs::path& path, QColor color, int width = 24, int height = 16) {
  fs::create_directories(path.parent_path());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  ASSERT_TRUE(testimages::writeImageFile(image, qpath(path))) << path;
}

// Runs script in the page and waits, in the event loop, for its value.
QVariant evaluate(QWebEnginePage& page, const QString& script) {
  QVariant result;
  bool done = false;
  page.runJavaScript(script, [&](const QVariant& value) {
    result = value;
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWait)) << script.toStdString();
  return result;
}

// Waits for the page's next successful load after start().
template <typename Start>
bool loads(LocalPage& page, Start start) {
  QSignalSpy loaded(&page, &LocalPage::loadedOk);
  start();
  return loaded.wait(kWait) || loaded.count() > 0;
}

// Waits until the page shows a document for which condition holds, loaded to its end. A link's load
// follows the refused click at once, and the engine may report the two as one failed load.
bool shows(QWebEnginePage& page, const QString& condition) {
  return QTest::qWaitFor(
      [&] { return evaluate(page, "document.readyState=='complete'&&(" + condition + ")").toBool(); }, kWait);
}

// Clicks (or double-clicks) the element the selector finds, scrolled into view first, with the mouse on
// the view's focus proxy as a user would.
void click(QWebEngineView& view, const QString& selector, bool twice = false) {
  // The engine takes input once the page has been drawn: wait for the second frame after now.
  evaluate(*view.page(),
           "window.drawn=false;requestAnimationFrame(function(){requestAnimationFrame("
           "function(){window.drawn=true;});});");
  ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(*view.page(), "window.drawn").toBool(); }, kWait));
  const QVariantMap point =
      evaluate(*view.page(),
               QString("(function(){var e=document.querySelector(\"%1\");e.scrollIntoView();"
                       "var r=e.getBoundingClientRect();return {x:r.left+r.width/2,y:r.top+r.height/2};})()")
                   .arg(selector))
          .toMap();
  ASSERT_FALSE(point.isEmpty()) << selector.toStdString();
  QWidget* target = view.focusProxy();
  ASSERT_NE(target, nullptr);
  const QPoint at(point.value("x").toInt(), point.value("y").toInt());
  if (!twice) {
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    return;
  }
  // QTest spaces its clicks a double-click interval apart, and the engine counts clicks by their time
  // stamps: two clicks a millisecond apart, as a quick hand makes them.
  static ulong stamp = 1u << 30;
  stamp += 100000;
  for (int i = 0; i < 4; ++i) {
    QMouseEvent event(i % 2 ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress, at,
                      target->mapToGlobal(at), Qt::LeftButton, i % 2 ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    event.setTimestamp(stamp + static_cast<ulong>(i));
    QApplication::sendEvent(target, &event);
  }
}

// Names a page's script could trip over.
const std::vector<std::string> kAwkwardNames = {"a'b.png",
                                                "q\"q.png",
                                                "h#h.png",
                                                "p%p.png",
                                                "lt<x.png",
                                                "amp&y.png",
                                                "sp ace.png",
                                                "\xC3\xA9t\xC3\xA9.png",
                                                "x' onerror='alert(7)'.png"};

struct PanelsTest : test::TempHomeTest {
  void SetUp() override {
    si = std::make_unique<SystemInfo>();
    out = temp_.root() / "out";
    review.setSystemInfo(*si);
    review.setFileActionPanels(&panels);
    compare.setSystemInfo(*si);
    compare.setFileActionPanels(&panels);
    compare.setFileDialogs(&dialogs);
  }

  QWebEngineView& compareView() {
    return *compare.MyCompareFilesPanel()->findChild<QWebEngineView*>("myCompareFilesWebView");
  }

  std::unique_ptr<SystemInfo> si;
  test::RecordingAlerts alerts;
  test::RecordingPanels panels;
  test::FakeDialogs dialogs;
  ReviewBatchOutput review;
  CompareFiles compare;
  fs::path out;
};

TEST_F(PanelsTest, AwkwardNamesLoadEveryImageRunNoScriptAndShowLiterally) {
  for (const std::string& name : kAwkwardNames) {
    writePhoto(out / name, Qt::red);
    writePhoto(out / "Thumbs" / ("TQTQ" + name), Qt::white);
  }
  si->oPLVInfo->sLastBatchOutput = out.string();
  ASSERT_TRUE(loads(review.page(), [&] { review.showReviewBatchOutput(); }));
  EXPECT_TRUE(review.MyReviewBatchOutputPanel()->isVisible());
  const QVariantList widths =
      evaluate(review.page(), "Array.from(document.images).map(function(i){return i.naturalWidth;})")
          .toList();
  ASSERT_EQ(widths.size(), 2 * static_cast<int>(kAwkwardNames.size()));
  for (const QVariant& width : widths) EXPECT_GT(width.toInt(), 0);

  si->oPLVInfo->sForegroundPath = (out / kAwkwardNames[0]).string();
  ASSERT_TRUE(loads(compare.page(), [&] { compare.showCompareFiles(); }));
  const QVariantList cells =
      evaluate(compare.page(),
               "Array.from(document.querySelectorAll('#ImageDiv td')).map(function(td){"
               "var i=td.querySelector('img');return [td.innerText.trim(),i.naturalWidth];})")
          .toList();
  std::vector<std::string> shown;
  for (const QVariant& c : cells) {
    shown.push_back(c.toList().value(0).toString().toStdString());
    EXPECT_GT(c.toList().value(1).toInt(), 0) << shown.back();
  }
  std::vector<std::string> expected;
  for (const std::string& path : compare.comparePage()->myFileNames())
    if (path.find('%') == std::string::npos) expected.push_back(fs::path(path).filename().string());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(expected.size(), kAwkwardNames.size() - 1);
  // Both pages have loaded, their load handlers have run: no script of a name ran.
  evaluate(compare.page(), "1");
  EXPECT_TRUE(alerts.shown().empty()) << alerts.shown().front().message;
}

// The natural width of every image of the page, once each has loaded or failed.
QVariantList imageWidths(QWebEnginePage& page) {
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return evaluate(page, "Array.from(document.images).every(function(i){return i.complete;})").toBool();
      },
      kWait));
  return evaluate(page, "Array.from(document.images).map(function(i){return i.naturalWidth;})").toList();
}

// The natural width an image of src gets on the page, once it has loaded or failed.
int widthOf(QWebEnginePage& page, const QString& src) {
  evaluate(page, QString("(function(){var i=document.createElement('img');i.id='probe';i.src=\"%1\";"
                         "document.body.appendChild(i);})()")
                     .arg(src));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return evaluate(page, "document.getElementById('probe').complete").toBool(); }, kWait));
  const int width = evaluate(page, "document.getElementById('probe').naturalWidth").toInt();
  evaluate(page, "document.getElementById('probe').remove()");
  return width;
}

// TIFF photos, which the web engine cannot decode, show on both pages: inside the application the pages'
// requests for them are answered from our decoder. The written pages name the files as they always did,
// and no file a page does not list is served.
TEST_F(PanelsTest, TiffPhotosShowOnBothPagesWrittenAsBefore) {
  writePhoto(out / "r0.tif", Qt::red, 30, 20);
  writePhoto(out / "Thumbs" / "TQTQr0.tif", Qt::white, 30, 20);
  writePhoto(out / "r1.jpg", Qt::blue, 30, 20);
  writePhoto(out / "Thumbs" / "TQTQr1.jpg", Qt::white, 30, 20);
  const fs::path unlisted = temp_.root() / "elsewhere" / "secret.tif";
  writePhoto(unlisted, Qt::green);
  si->oPLVInfo->sLastBatchOutput = out.string();

  ASSERT_TRUE(loads(review.page(), [&] { review.showReviewBatchOutput(); }));
  const QVariantList widths = imageWidths(review.page());
  ASSERT_EQ(widths.size(), 4);
  for (const QVariant& width : widths) EXPECT_EQ(width.toInt(), 30);
  const std::string reviewPage = test::readFileBytes(out / "FilesInFolder1.htm");
  EXPECT_EQ(reviewPage, reviewPageTexts(review.pages()->myFileNames(), out.string(),
                                        static_cast<int>(0.2 * mainScreenWidth()))[0]);
  EXPECT_NE(reviewPage.find("src=\"file:\\\\\\" + encodePathForPage((out / "r0.tif").string()) + "\""),
            std::string::npos);
  const QString unlistedFile = QUrl::fromLocalFile(qpath(unlisted)).toString();
  EXPECT_EQ(widthOf(review.page(), unlistedFile), 0);
  EXPECT_EQ(widthOf(review.page(), PagePhotos::servedUrl(qpath(unlisted)).toString()), 0);
  EXPECT_EQ(widthOf(review.page(), PagePhotos::servedUrl(qpath(out / "r0.tif")).toString()), 30);

  si->oPLVInfo->sForegroundPath = (out / "r0.tif").string();
  ASSERT_TRUE(loads(compare.page(), [&] { compare.showCompareFiles(); }));
  const QVariantList strip = imageWidths(compare.page());
  ASSERT_EQ(strip.size(), 2);
  for (const QVariant& width : strip) EXPECT_EQ(width.toInt(), 30);
  EXPECT_EQ(
      test::readFileBytes(comparePagePath()),
      comparePageText(compare.comparePage()->myFileNames(), static_cast<int>(0.9 * mainScreenWidth()), 0));
  EXPECT_EQ(widthOf(compare.page(), unlistedFile), 0);
  EXPECT_TRUE(alerts.shown().empty());
}

// A result's mask is named after the result, not listed: a pipe planted there, or a pipe swapped in for
// a listed result after the listing, is asked about on the main thread when the page loads. It must not
// wait there: the picture is refused (the log names it and why) and the rest of the page shows.
TEST_F(PanelsTest, APipeAmongThePagesPhotosNeverHoldsTheMainThread) {
  writePhoto(out / "r0.jpg", Qt::red, 30, 20);
  writePhoto(out / "r1.jpg", Qt::blue, 30, 20);
  writePhoto(out / "Thumbs" / "TQTQr1.jpg", Qt::white, 30, 20);
  ASSERT_TRUE(test::plantPipe(out / "Thumbs" / "TQTQr0.jpg"));
  si->oPLVInfo->sLastBatchOutput = out.string();
  const std::vector<fs::path> pipes{out / "Thumbs" / "TQTQr0.jpg", out / "r1.jpg"};
  test::LogCapture log;
  QVariantList shown, reloaded;
  EXPECT_TRUE(test::returnsWithoutRelease(pipes, [&] {
    if (!loads(review.page(), [&] { review.showReviewBatchOutput(); })) return;
    shown = imageWidths(review.page());
    // The listing was made when the panel opened; now a pipe stands where a listed result was.
    if (!test::swapInPipe(out / "r1.jpg")) return;
    if (!loads(review.page(), [&] { review.page().triggerAction(QWebEnginePage::ReloadAndBypassCache); }))
      return;
    reloaded = imageWidths(review.page());
  })) << "the main thread waited on a pipe";
  // Each result, then its mask.
  EXPECT_EQ(shown, (QVariantList{30, 0, 30, 30}));
  EXPECT_EQ(reloaded, (QVariantList{30, 0, 0, 30}));
  std::string said;
  for (const std::string& line : test::LogCapture::lines()) said += line + "\n";
  for (const fs::path& pipe : pipes)
    EXPECT_NE(said.find("\"" + pipe.string() + "\" was not read: it is not a regular file."),
              std::string::npos)
        << said;
}

// A "%" in the folder's path leaves every photo out of the strip, and the user is told why.
TEST_F(PanelsTest, APercentInTheFolderPathIsToldWhenTheStripStaysEmpty) {
  const fs::path folder = temp_.root() / "100% done";
  writePhoto(folder / "a.jpg", Qt::red);
  si->oPLVInfo->sForegroundPath = (folder / "a.jpg").string();
  ASSERT_TRUE(loads(compare.page(), [&] { compare.showCompareFiles(); }));
  EXPECT_EQ(evaluate(compare.page(), "document.querySelectorAll('#ImageDiv img').length").toInt(), 0);
  const std::vector<AlertRequest> shown = alerts.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "The compare page cannot show this folder's photos");
  EXPECT_NE(shown[0].message.find(folder.string()), std::string::npos);
}

TEST_F(PanelsTest, ComparePageStripPicksFolderChangeAndDrops) {
  const fs::path shots = temp_.root() / "shots";
  for (int i = 0; i < 1200; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "s%04d.png", i);
    writePhoto(shots / name, i % 2 ? Qt::green : Qt::blue, i % 3 ? 24 : 16, i % 3 ? 16 : 24);
  }
  fs::rename(shots / "s0001.png", shots / "s0001%.png");
  si->oPLVInfo->sForegroundPath = (shots / "s0000.png").string();
  si->setBatchReviewActive((out / "r.png").string());
  si->bLightroomActive = true;
  ASSERT_TRUE(loads(compare.page(), [&] { compare.showCompareFiles(); }));
  QWidget* panel = compare.MyCompareFilesPanel();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(evaluate(compare.page(), "document.querySelectorAll('#ImageDiv img').length").toInt(), 999);
  EXPECT_EQ(evaluate(compare.page(), "iCount").toInt(), 1200);
  EXPECT_EQ(evaluate(compare.page(), "document.getElementById('drag1')===null").toBool(), true);
  EXPECT_EQ(evaluate(compare.page(), "document.getElementById('drag999')!==null").toBool(), true);

  // Drops: the directions go as a whole, a second image replaces the first, and an image in a slot
  // stands for its slot.
  const QString drop =
      "(function(from,to){var d=new DataTransfer();d.setData('Text',from);"
      "document.getElementById(to).dispatchEvent(new DragEvent('drop',{dataTransfer:d,"
      "bubbles:true,cancelable:true}));})('%1','%2')";
  const QString slot =
      "(function(id){var s=document.getElementById(id);return [s.childNodes.length,"
      "s.firstChild?s.firstChild.id||'':'',s.firstChild&&s.firstChild.src?s.firstChild.src:'',"
      "s.innerText];})('%1')";
  const QString srcOf = "document.getElementById('%1').src";
  evaluate(compare.page(), drop.arg("drag2", "div1"));
  QVariantList div1 = evaluate(compare.page(), slot.arg("div1")).toList();
  EXPECT_EQ(div1.value(0).toInt(), 1);
  EXPECT_EQ(div1.value(1).toString(), "newdiv1");
  EXPECT_EQ(div1.value(2), evaluate(compare.page(), srcOf.arg("drag2")));
  EXPECT_FALSE(div1.value(3).toString().contains("Directions"));
  evaluate(compare.page(), drop.arg("drag3", "div1"));
  div1 = evaluate(compare.page(), slot.arg("div1")).toList();
  EXPECT_EQ(div1.value(0).toInt(), 1);
  EXPECT_EQ(div1.value(2), evaluate(compare.page(), srcOf.arg("drag3")));
  evaluate(compare.page(), drop.arg("drag4", "div2"));
  evaluate(compare.page(), drop.arg("drag5", "newdiv2"));
  const QVariantList div2 = evaluate(compare.page(), slot.arg("div2")).toList();
  EXPECT_EQ(div2.value(0).toInt(), 1);
  EXPECT_EQ(div2.value(1).toString(), "newdiv2");
  EXPECT_EQ(div2.value(2), evaluate(compare.page(), srcOf.arg("drag5")));

  // Another folder, through the folder panel; cancelling it changes nothing.
  const fs::path other = temp_.root() / "other";
  for (int i = 0; i < 4; ++i) writePhoto(other / ("o" + std::to_string(i) + ".jpg"), Qt::yellow);
  click(compareView(), "#ButtonDirectory");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.folderStarts.size() == 1; }, kWait));
  EXPECT_EQ(evaluate(compare.page(), "iCount").toInt(), 1200);
  dialogs.answers.push_back(other.string());
  click(compareView(), "#ButtonDirectory");
  ASSERT_TRUE(shows(compare.page(), "typeof iCount!='undefined'&&iCount==4"));
  EXPECT_EQ(si->oPLVInfo->sForegroundPath, (shots / "s0000.png").string());

  // A double click on a photo makes it the foreground.
  const int requests = si->iNewThreadCount;
  click(compareView(), "#drag3", true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, kWait));
  const std::string picked = (other / "o3.jpg").string();
  EXPECT_EQ(si->pForegroundBitmapInfo->sourceImageFullPath(), picked);
  EXPECT_EQ(si->oPLVInfo->sForegroundPath, picked);
  PLVInfo saved;
  saved.LoadPLVFile();
  EXPECT_EQ(saved.sForegroundPath, picked);
  EXPECT_FALSE(si->bBatchReviewActive);
  EXPECT_FALSE(si->bLightroomActive);
  EXPECT_GT(si->iNewThreadCount, requests);
  EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(PanelsTest, PageBarLinksOfAnAwkwardFolderAreFollowed) {
  const fs::path folder = temp_.root() / "run 'one' #1";
  for (int i = 0; i < 31; ++i) writePhoto(folder / ("r" + std::to_string(100 + i) + ".jpg"), Qt::gray);
  si->oPLVInfo->sLastBatchOutput = folder.string();
  ASSERT_TRUE(loads(review.page(), [&] { review.showReviewBatchOutput(); }));
  QWebEngineView& view =
      *review.MyReviewBatchOutputPanel()->findChild<QWebEngineView*>("myReviewBatchOutputWebView");
  click(view, "a[href$='FilesInFolder2.htm']");
  ASSERT_TRUE(shows(review.page(), "location.pathname.endsWith('/FilesInFolder2.htm')"));
  EXPECT_EQ(review.page().url().toLocalFile(), qpath(folder / "FilesInFolder2.htm"));
  EXPECT_EQ(evaluate(review.page(), "document.querySelectorAll('a[href=\"30\"]').length").toInt(), 2);
  EXPECT_EQ(evaluate(review.page(), "document.images[0].naturalWidth").toInt(), 24);
}

TEST_F(PanelsTest, WithoutPagesThePanelSaysSoAndShowsNoOldPage) {
  fs::create_directories(out);
  test::writeFileBytes(out / "FilesInFolder1.htm", "<html><body>an earlier run</body></html>");
  si->oPLVInfo->sLastBatchOutput = out.string();
  review.showReviewBatchOutput();
  QWidget* panel = review.MyReviewBatchOutputPanel();
  EXPECT_TRUE(panel->isVisible());
  auto* message = panel->findChild<QLabel*>("textNoPage");
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->isVisible());
  EXPECT_TRUE(message->text().startsWith("No results to review"));
  EXPECT_FALSE(panel->findChild<QWebEngineView*>("myReviewBatchOutputWebView")->isVisible());

  si->oPLVInfo->sLastBatchOutput = "";
  review.closeWindow();
  review.showReviewBatchOutput();
  EXPECT_FALSE(review.MyReviewBatchOutputPanel()->isVisible());
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"No batch output folder is set"});
}

// The whole application: its worker, control window and panels, with a batch output folder of results,
// their masks, and a project of another output size beside one of them.
struct LaunchedReviewTest : test::TempHomeTest {
  void SetUp() override {
    test::installStandardLists();
    out = temp_.root() / "out";
    for (int i = 0; i < 3; ++i) {
      const std::string name = "r" + std::to_string(i) + ".jpg";
      writePhoto(out / name, Qt::darkRed, 30, 20);
      writePhoto(out / "Thumbs" / ("TQTQ" + name), Qt::white, 30, 20);
    }
    {
      SystemInfo source;
      int wide = 0;
      while (wide < source.iImageSizeCount &&
             source.oImageSize[static_cast<std::size_t>(wide)].sName != kWide)
        ++wide;
      ASSERT_LT(wide, source.iImageSizeCount);
      source.iSelecteImageSize = wide;
      source.sImageSizeName = kWide;
      source.ChangeImageSize();
      source.pForegroundBitmapInfo->iBrightness = 30;
      ASSERT_TRUE(source.saveImageStateToXML((out / "r1.plv").string()));
    }
    delegate = std::make_unique<PlovikAppDelegate>(std::chrono::milliseconds(2));
    delegate->applicationDidFinishLaunching();
    si = delegate->pMySystemInfo;
    si->oPLVInfo->sLastBatchOutput = out.string();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, kWait));
    ASSERT_NE(si->iOutputPixelWidth, 1200);
  }
  void TearDown() override { delegate.reset(); }

  bool idle() const { return si->iCurrentThreadCount.load() > si->iNewThreadCount.load(); }
  QAction* menuAction(const char* name) const {
    return delegate->mainViewController->menuBar()->findChild<QAction*>(name);
  }
  QWidget* controls() const { return delegate->pMyAdjustmetnControler->window(); }
  QString saveTitle() const { return controls()->findChild<QPushButton*>("mainButtonSave")->text(); }
  QWebEngineView& reviewView() const {
    return *delegate->reviewBatchOutputControler->MyReviewBatchOutputPanel()->findChild<QWebEngineView*>(
        "myReviewBatchOutputWebView");
  }
  // Saves as the File menu does, once the last pass has unlocked saving.
  void save() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle() && menuAction("saveImage")->isEnabled(); }, kWait));
    menuAction("saveImage")->trigger();
  }

  static constexpr const char* kWide = "4x6 200 Horz";
  test::RecordingAlerts alerts;
  std::unique_ptr<PlovikAppDelegate> delegate;
  SystemInfo* si = nullptr;
  fs::path out;
};

TEST_F(LaunchedReviewTest, SelectReopensAResultWhoseSaveGoesBackIntoTheBatch) {
  ReviewBatchOutput& review = *delegate->reviewBatchOutputControler;
  QWidget* panel = review.MyReviewBatchOutputPanel();
  ASSERT_TRUE(loads(review.page(), [&] { menuAction("showReviewBatchOutput")->trigger(); }));
  // The compare page lists another folder meanwhile; the review's numbers stay its own.
  const fs::path shots = temp_.root() / "shots";
  for (int i = 0; i < 5; ++i) writePhoto(shots / ("s" + std::to_string(i) + ".png"), Qt::green);
  si->oPLVInfo->sForegroundPath = (shots / "s0.png").string();
  ASSERT_TRUE(
      loads(delegate->compareFilesContoler->page(), [&] { menuAction("showCompareFiles")->trigger(); }));

  click(reviewView(), "a[href='1'] input");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, kWait));
  EXPECT_EQ(si->sBatchReviewFileSavePath, (out / "r1.jpg").string());
  EXPECT_TRUE(si->bBatchReviewActive);
  EXPECT_EQ(saveTitle(), "Save to Batch");
  EXPECT_EQ(si->oPLVInfo->sSavePath, out.string());
  EXPECT_EQ(controls()->findChild<QSlider*>("sliderBrightness")->value(), 130);
  // The worker adopts the project's output size and reallocates before it draws.
  ASSERT_TRUE(QTest::qWaitFor([&] { return idle() && si->iOutputPixelWidth == 1200; }, kWait));
  EXPECT_EQ(si->imageSizeName(), kWide);

  const auto before = fs::last_write_time(out / "Thumbs" / "TQTQr1.jpg");
  QSignalSpy reloaded(&review.page(), &LocalPage::loadedOk);
  save();
  EXPECT_EQ(QImageReader(qpath(out / "r1.jpg")).size(), QSize(1200, 800));
  EXPECT_NE(fs::last_write_time(out / "Thumbs" / "TQTQr1.jpg"), before);
  EXPECT_EQ(QImageReader(qpath(out / "Thumbs" / "TQTQr1.jpg")).size().width() > 0, true);
  EXPECT_FALSE(si->bBatchReviewActive);
  EXPECT_EQ(saveTitle(), "Save");
  EXPECT_TRUE(panel->isVisible());
  ASSERT_TRUE(reloaded.count() > 0 || reloaded.wait(kWait));
  EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(LaunchedReviewTest, AResultWithoutItsProjectIsReportedAndSaveAsksForAFile) {
  ReviewBatchOutput& review = *delegate->reviewBatchOutputControler;
  ASSERT_TRUE(loads(review.page(), [&] { menuAction("showReviewBatchOutput")->trigger(); }));
  click(reviewView(), "a[href='2'] input");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown().empty(); }, kWait));
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Could not open the project of r2.jpg"});
  EXPECT_TRUE(review.MyReviewBatchOutputPanel()->isVisible());
  EXPECT_FALSE(si->bBatchReviewActive);
  EXPECT_EQ(saveTitle(), "Save");

  // The save panel comes up instead of a write over the result; it is cancelled.
  const auto result = fs::last_write_time(out / "r2.jpg");
  bool asked = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      asked = dialog->acceptMode() == QFileDialog::AcceptSave;
      dialog->reject();
    }
  });
  answer.start(0);
  save();
  answer.stop();
  EXPECT_TRUE(asked);
  EXPECT_EQ(fs::last_write_time(out / "r2.jpg"), result);
}

TEST(PagePanelFrameTest, TakesTheTopNineTenthsOfTheScreenLessFiveEachSide) {
  EXPECT_EQ(pagePanelFrame(QRect(0, 0, 1366, 768)), QRect(5, 0, 1356, 691));
  EXPECT_EQ(pagePanelFrame(QRect(1920, 0, 800, 600)), QRect(1925, 0, 790, 540));
}

}  // namespace
}  // namespace plovik
