/*
 * Renders a gallery as a small state machine driven by the worker's idle cycles. A start resets
 * the page text and the position and raises the run's flag; each step then saves the picture that
 * the last pass rendered, adds its cell to the page and sets up the next picture with a new pass.
 * After the last picture the page is written, the composition is put back and the flag falls. Both
 * kinds of gallery share the page text, the generation count and the composition, so only one kind
 * runs at a time.
 */
#include "workflows/galleries/GalleryRun.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "model/ImageFileType.h"
#include "model/SettingsLock.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

namespace plovik {

namespace {

constexpr char kBatchRunningTitle[] = "The batch is running";
constexpr char kBatchRunningMessage[] = "Stop the batch before you show a gallery.";
constexpr char kPageNotWrittenTitle[] = "The gallery could not be shown";
constexpr char kNoPicturesTitle[] = "No gallery pictures";
constexpr char kSavedComposition[] = "saved.plv";

// The path alone is not enough: bOrgFileChange marks the layer's source for decoding again.
void setBackgroundSource(SystemInfo& si, const std::string& path) {
  si.pBackgroundBitmapInfo->setSourceImageFullPath(path);
  si.pBackgroundBitmapInfo->bOrgFileChange = true;
}

std::atomic<bool>& processing(SystemInfo& si, GalleryKind kind) {
  return kind == GalleryKind::Background ? si.bProcessingGallery : si.bProcessingAdjGallery;
}

}  // namespace

std::string galleryPageHeader() {
  return "<html><HEAD><meta http-equiv=\"Pragma\" content=\"no-cache\"><META HTTP-EQUIV=\"Expires\" "
         "CONTENT=\"-1\"></HEAD> <body><table border=3>";
}

// The link is the bare index, which pick() reads back from the last path component. A new table
// row starts at indexes 0, 3, 6 and so on. Picture 4 of a background gallery with portrait output
// is shown 250 wide and 350 high and links to "4".
std::string galleryCell(GalleryKind kind, int index, bool portraitOutput) {
  const bool background = kind == GalleryKind::Background;
  const int longSide = background ? 350 : 400, shortSide = background ? 250 : 300;
  const int width = portraitOutput ? shortSide : longSide, height = portraitOutput ? longSide : shortSide;
  const std::string i = std::to_string(index);
  return std::string(index % 3 == 0 ? "</tr><tr>" : "") + "<td><img width=" + std::to_string(width) +
         " height=" + std::to_string(height) + " src=\"" + galleryPictureName(kind, index) + "\"></br>" +
         "<a href=\"" + i + "\"><input type=\"button\" value=\"Select\" /></a></td>";
}

std::string galleryPageEnd() { return "</table></body></html>"; }

std::string galleryPageName(GalleryKind kind) {
  return kind == GalleryKind::Background ? "Gallery.htm" : "AdjGallery.htm";
}

std::string galleryPictureName(GalleryKind kind, int index) {
  return (kind == GalleryKind::Background ? "GalleryFile" : "GalleryAdjFile") + std::to_string(index) +
         ".jpg";
}

void SelectAdjustGallerSettings(SystemInfo& si, int index) {
  // Each preset's changes over the base values; -1 leaves a slider at its base value.
  struct Preset {
    int darkAreas, tint, whiteBalance, baseGreen, transparency;
    bool blue, bright;
  };
  static constexpr Preset kPresets[kAdjustmentPresetCount] = {
      {10, -1, -1, 90, -1, false, false},   {30, -1, -1, -1, -1, false, false},
      {130, -1, -1, 105, -1, false, false}, {-1, 80, -1, -1, -1, false, false},
      {30, 80, -1, -1, -1, false, false},   {-1, 60, -1, -1, -1, false, false},
      {-1, 110, -1, -1, -1, false, false},  {25, -1, -1, 120, -1, false, false},
      {25, -1, -1, 120, 120, false, false}, {-1, -1, 110, -1, -1, false, false},
      {-1, -1, -1, -1, -1, true, false},    {-1, -1, -1, -1, -1, false, true},
  };
  if (index < 0 || index >= kAdjustmentPresetCount) return;
  const Preset& preset = kPresets[index];
  // Zero counts as a change; only negative numbers fall back to the base. Preset 0 thus gives dark
  // areas 10, tint 100, white balance 100 and base green 90.
  const auto value = [](int changed, int base) { return changed >= 0 ? changed : base; };
  BitmapInfo& combined = *si.pCombinedBitmapInfo;
  // Taken before the preset overwrites the flag, so that leaving blue keying is noticed as well as
  // entering it.
  const bool blueBefore = si.bUseBlueLogic;
  combined.sliderRestoredDarkAreas = value(preset.darkAreas, 65);
  combined.sliderGreenTintAreas = value(preset.tint, 100);
  combined.sliderWhiteBalance = value(preset.whiteBalance, 100);
  combined.sliderAdjustBaseGreen = value(preset.baseGreen, 100);
  // Not a base value: it stays for the presets after it.
  if (preset.transparency >= 0) combined.sliderTransparentcyAdjustment = preset.transparency;
  // Both flags are assigned for each preset, so a preset without them switches off what an earlier
  // one switched on.
  si.bUseBlueLogic = preset.blue;
  si.bShowBright = preset.bright;
  // An estimate of a green backdrop would key a blue one, and the other way round.
  if (preset.blue || preset.bright || si.bUseBlueLogic != blueBefore) combined.bHaveBaseGreen = false;
}

std::vector<std::string> galleryPicturesIn(const std::string& pickDirectory) {
  std::vector<std::string> names;
  if (pickDirectory.empty()) return names;
  QString folder = QDir::cleanPath(QString::fromStdString(expandTilde(pickDirectory)));
  if (!folder.endsWith('/')) folder += '/';
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir()) {
      qInfo("***** Galler Folder Name: %s", qPrintable(entry.fileName()));
      continue;
    }
    const QString extension = entry.suffix().toUpper();
    // The suffix was put in upper case, so "photo.jpg" and "photo.JPG" both pass. Only the name is
    // looked at here; the content is not opened.
    if (extension != "JPG" && extension != "JPEG" && extension != "TIF" && extension != "TIFF" &&
        extension != "PNG")
      continue;
    qInfo("***** Galler File Name: %s", qPrintable(extension));
    const QString path = folder + entry.fileName();
    qInfo("Adding Name %s.", qPrintable(path));
    names.push_back(path.toStdString());
  }
  return names;
}

GalleryRun::GalleryRun(SystemInfo& composition, std::string tempFolder)
    : composition_(composition), tempFolder_(std::move(tempFolder)) {}

bool GalleryRun::LoadGalleryNamesToProcess() {
  SystemInfo& si = composition_;
  // The adjustment gallery uses the same page text and composition, so the two kinds exclude each
  // other. This refusal shows no alert.
  if (si.bProcessingAdjGallery.load()) return false;
  if (batchRunning_ && batchRunning_()) {
    showAlert(kBatchRunningTitle, kBatchRunningMessage);
    return false;
  }
  const std::string folder = sharedCopy(si.oPLVInfo->sPickDirectory);
  std::vector<std::string> names = galleryPicturesIn(folder);
  // An empty run would show a blank page: the user is told what to choose instead.
  if (names.empty()) {
    showAlert(kNoPicturesTitle,
              (folder.empty() ? std::string("No gallery folder is chosen yet.")
                              : "The gallery folder " + folder + " holds no JPEG, TIFF or PNG picture.") +
                  " Choose a folder of background pictures as the Gallery folder in the settings, then show "
                  "the gallery again.");
    return false;
  }
  {
    std::lock_guard lock(settingsMutex());
    // Only the first start keeps what the composition had: a restart would take a gallery picture.
    if (!si.bProcessingGallery.load()) {
      si.sOrgGalleryBackground = si.pBackgroundBitmapInfo->sSourceImageFullPath;
      skipHiResFound_ = si.bSkipHiRes.load();
    }
    // A step or finish still at work on the previous start compares this number under the lock and
    // drops out when it differs.
    ++generation_;
    si.sHtml = galleryPageHeader();
    // -1 means that no picture has been set up yet: the first step saves nothing and only prepares
    // picture 0.
    si.iNextGalleryItem = -1;
    // Must come before the move below, which takes the names out of the local list.
    si.iGalleryCount = int(names.size());
    si.myGalleryNames = std::move(names);
  }
  si.bHaveGallery = false;
  si.bSkipHiRes = true;
  // Raised only after the list, count and position are in place, because the step does nothing
  // until it sees this flag. The wake comes last, so the woken worker finds the flag set.
  si.bProcessingGallery = true;
  si.idleWake.notify();
  return true;
}

bool GalleryRun::SetupAdjustGallery() {
  SystemInfo& si = composition_;
  if (si.bProcessingGallery.load()) return false;
  if (batchRunning_ && batchRunning_()) {
    showAlert(kBatchRunningTitle, kBatchRunningMessage);
    return false;
  }
  const bool restart = si.bProcessingAdjGallery.load();
  // Only a first start saves the composition. On a restart the presets have already altered it,
  // and saved.plv still holds the state that finish() must bring back.
  if (!restart && !si.saveImageStateToXML(tempFolder_ + "/" + kSavedComposition)) {
    showAlert(kPageNotWrittenTitle, "The composition could not be saved in the temporary folder.");
    return false;
  }
  {
    std::lock_guard lock(settingsMutex());
    // A restart would read the true that the run itself has set, and previews-only would then stay
    // on after the run.
    if (!restart) skipHiResFound_ = si.bSkipHiRes.load();
    ++generation_;
    si.sHtml = galleryPageHeader();
    si.iNextAdjGalleryItem = -1;
    si.iAdjGalleryCount = kAdjustmentPresetCount;
  }
  si.bSkipHiRes = true;
  si.bProcessingAdjGallery = true;
  si.idleWake.notify();
  return true;
}

std::string GalleryRun::galleryToViewPath() const { return sharedCopy(composition_.sGalleryToViewPath); }

void GalleryRun::setGalleryToView(GalleryKind kind) {
  // Only the path changes; whether the page has been written is not checked here.
  setShared(composition_.sGalleryToViewPath, tempFolder_ + "/" + galleryPageName(kind));
}

bool GalleryRun::viewingAdjustments() const {
  return QString::fromStdString(galleryToViewPath()).contains("AdjGallery.htm", Qt::CaseInsensitive);
}

bool GalleryRun::pick(const std::string& link) {
  SystemInfo& si = composition_;
  qInfo("Gallery Link: %s", link.c_str());
  // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole link is taken
  // as the name.
  const std::string name = link.substr(link.find_last_of('/') + 1);
  // Nine digits reach 999999999 at most, which fits an int, so std::stoi below cannot overflow or
  // meet a character it rejects. A sign is refused too, so the index is never negative.
  if (name.empty() || name.size() > 9 ||
      !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // A run in progress renders from the composition: a pick would end in its pictures.
  if (si.bProcessingGallery.load() || si.bProcessingAdjGallery.load()) return false;
  const int index = std::stoi(name);
  // The same number means a preset on one page and a picture on the other, so the viewed page
  // decides. Link "3" applies preset 3 or the fourth picture of the list.
  if (viewingAdjustments()) {
    if (index >= kAdjustmentPresetCount) return false;
    SelectAdjustGallerSettings(si, index);
  } else {
    std::string path;
    {
      std::lock_guard lock(settingsMutex());
      if (index >= int(si.myGalleryNames.size())) return false;
      // Copied under the lock, since a new start replaces the list.
      path = si.myGalleryNames[size_t(index)];
    }
    setBackgroundSource(si, path);
  }
  si.StartUpdate();
  return true;
}

void GalleryRun::registerIdleSteps(IdleSteps& steps) {
  steps.add(IdleSteps::Kind::BackgroundGallery, [this](SystemInfo& si) { NextGalleryImageToProcess(si); });
  steps.add(IdleSteps::Kind::AdjustmentGallery, [this](SystemInfo& si) { NextAdjustmentToProcess(si); });
}

void GalleryRun::NextGalleryImageToProcess(SystemInfo& si) { step(si, GalleryKind::Background); }

void GalleryRun::NextAdjustmentToProcess(SystemInfo& si) { step(si, GalleryKind::Adjustment); }

// The caller must hold the settings lock. The generation is part of the answer, so comparing two
// answers also reveals a restart that left position and count equal.
std::optional<GalleryRun::StepState> GalleryRun::stepState(const SystemInfo& si, GalleryKind kind) const {
  const bool background = kind == GalleryKind::Background;
  StepState state;
  state.generation = generation_;
  state.next = background ? si.iNextGalleryItem : si.iNextAdjGalleryItem;
  state.count = background ? si.iGalleryCount : si.iAdjGalleryCount;
  // The step runs for as long as the worker does: whatever left the run's fields inconsistent (a
  // list emptied or replaced, an index past it), it must not read past the list or step on.
  const int items = background ? int(si.myGalleryNames.size()) : kAdjustmentPresetCount;
  // The picture count must match the list exactly, because it bounds the index into that list. The
  // preset count only has to stay within the fixed table.
  const bool valid = background ? state.count == items : state.count >= 0 && state.count <= items;
  if (!valid || state.next < -1 || state.next >= state.count) return std::nullopt;
  return state;
}

// A run of n pictures takes n + 1 steps. With two pictures, the first step sets up picture 0, the
// second saves picture 0 and sets up picture 1, and the third saves picture 1 and finishes. Each
// step relies on the pass requested by the one before it having been rendered.
void GalleryRun::step(SystemInfo& si, GalleryKind kind) {
  if (!processing(si, kind).load()) return;
  const bool background = kind == GalleryKind::Background;
  std::optional<StepState> state;
  {
    std::lock_guard lock(settingsMutex());
    state = stepState(si, kind);
  }
  if (!state) return;
  std::string cell;
  if (state->next != -1) {
    const std::string picture = tempFolder_ + "/" + galleryPictureName(kind, state->next);
    // Saved without the lock, so that the main thread is not held up by the encoding and the disk.
    // The position is therefore checked again afterwards.
    si.saveImageToDisk(picture, kImageFileJpeg, 0);
    cell = galleryCell(kind, state->next, si.iOutputPixelWidth < si.iOutputPixelHeight);
  }
  const int next = state->next + 1;
  std::string path;
  {
    std::lock_guard lock(settingsMutex());
    // A run started again, or its list changed, while the picture was saved: keep nothing of it.
    if (stepState(si, kind) != state) return;
    si.sHtml += cell;
    (background ? si.iNextGalleryItem : si.iNextAdjGalleryItem) = next;
    // The last step has no next picture, and reading the list at that index would run past its
    // end.
    if (background && next != state->count) path = si.myGalleryNames[size_t(next)];
  }
  // The position now equals the count, which stepState() rejects, so no further step can save a
  // picture while the run ends.
  if (next == state->count) return finish(si, kind, state->generation);
  if (background) {
    qInfo("Using Name %s.", path.c_str());
    setBackgroundSource(si, path);
  } else {
    SelectAdjustGallerSettings(si, next);
  }
  si.StartUpdate();
}

// The generation is checked twice, since the lock is released for the file write and the
// restoring. A start before the first check leaves the page unwritten; a start before the second
// keeps the flag up, and the new run continues from its own first step.
void GalleryRun::finish(SystemInfo& si, GalleryKind kind, unsigned generation) {
  const std::string page = tempFolder_ + "/" + galleryPageName(kind);
  std::string html;
  {
    std::lock_guard lock(settingsMutex());
    if (generation_ != generation) return;
    si.sHtml += galleryPageEnd();
    // Copied so that the file can be written without holding the lock.
    html = si.sHtml;
  }
  const bool written = writeWholeFile(page, html);
  if (!written) qWarning("Open of testout for writing failed\n");
  // Restored, and its pass requested, while the run still counts as in progress: a start that finds
  // none takes the composition and previews-only as they are, to restore them after its own run, and
  // whoever sees the run over sees the restoring pass pending.
  restoreComposition(si, kind);
  si.StartUpdate();
  {
    std::lock_guard lock(settingsMutex());
    // A start meanwhile began the run again: it is not over.
    if (generation_ != generation) return;
    // Previews-only is put back in the same locked section that ends the run, so a start that
    // takes the lock later reads the user's value and not the run's.
    si.bSkipHiRes = skipHiResFound_;
    processing(si, kind) = false;
    if (written) {
      si.sGalleryToViewPath = page;
      (kind == GalleryKind::Background ? si.bHaveGallery : si.bHaveAdjGallery) = true;
    }
  }
  if (written) {
    // This runs on the worker, while the viewer callback belongs to the main thread, so the call
    // is posted there.
    mainThread_.post([this] {
      if (showViewer_) showViewer_();
    });
  } else {
    showAlert(kPageNotWrittenTitle, "The gallery page could not be written in " + tempFolder_ + ".");
  }
}

// A background run changed only the source picture, so its path is enough. An adjustment run
// changed many settings, so the whole composition is loaded from saved.plv.
void GalleryRun::restoreComposition(SystemInfo& si, GalleryKind kind) {
  if (kind == GalleryKind::Background) {
    setBackgroundSource(si, sharedCopy(si.sOrgGalleryBackground));
    return;
  }
  BitmapInfo* const layers[] = {si.pForegroundBitmapInfo.get(), si.pBackgroundBitmapInfo.get()};
  std::string sources[2];
  // Noted before the load overwrites them, for the comparison after it.
  for (int i = 0; i < 2; ++i) sources[i] = layers[i]->sourceImageFullPath();
  if (si.LoadImageStateFromXML(tempFolder_ + "/" + kSavedComposition, kLoadEverything)) {
    // The step runs on the rendering thread between passes: it adopts what the load left at once.
    si.adoptPendingObjects();
    // The exchange reads and clears the request in one operation, so a size change left by the
    // load is carried out here once.
    if (si.bChangeImageSize.exchange(false)) si.ChangeImageSize();
    // The presets change no source: a layer is decoded again only if the saved one differs.
    for (int i = 0; i < 2; ++i)
      if (layers[i]->sourceImageFullPath() != sources[i]) layers[i]->bOrgFileChange = true;
    for (BitmapInfo* layer : layers) layer->bScaleChange = true;
  }
  // The last presets estimated the backdrop for blue keying or bright areas.
  si.pCombinedBitmapInfo->bHaveBaseGreen = false;
}

}  // namespace plovik
