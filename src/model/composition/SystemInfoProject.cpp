// The project file of a composition, and the hand-over of what a load replaces to the rendering thread.
#include <QtGlobal>
#include <algorithm>
#include <utility>

#include "model/xml/BitmapInfoElement.h"
#include "model/xml/ObjectElements.h"
#include "model/composition/SystemInfo.h"
#include "model/xml/SystemInfoElement.h"

namespace plovik {

namespace {

// Saving and loading both build on this name, so a change here makes projects already on disk
// unreadable.
constexpr char kRoot[] = "ImageState";

// Turns a bare name into a search below the root, so "ImageTexture" becomes
// ".//ImageState/ImageTexture". Callers read values only after true, since the loaders work on the
// active element.
bool activate(ProcessXML& xml, const std::string& name) {
  return activateFirst(xml, std::string(".//") + kRoot + "/" + name);
}

template <class Body>
void writeElement(ProcessXML& xml, const std::string& name, Body body) {
  xml.OpenNode(name);
  body();
  xml.CloseNode(name);
}

// A copy of the newest state of an object: the one a previous load left, else the current one.
template <class T>
std::shared_ptr<T> newestCopy(const std::shared_ptr<T>& pending, const std::shared_ptr<T>& current) {
  // A copy is filled rather than the object itself, so whatever holds the current one sees no
  // half-loaded values before adoption. Starting from the waiting copy lets successive loads build
  // on each other.
  if (pending) return std::make_shared<T>(*pending);
  return current ? std::make_shared<T>(*current) : std::make_shared<T>();
}

std::string fixedLabelName(int index) { return "FontLabel" + std::to_string(index); }

}  // namespace

// Writes either the composition as it stands or, with includePending, as it will be once the
// waiting load is adopted. Neither pending_ nor the current objects are changed.
bool SystemInfo::saveImageStateToXML(const std::string& path, bool includePending) const {
  std::lock_guard lock(settingsMutex());
  const PendingProject none;
  // An empty project stands in when waiting values are not wanted, so every choice below falls
  // through to the current value without a second code path.
  const PendingProject& pending = includePending ? pending_ : none;
  // The free labels and label indices as adoption would leave them.
  std::vector<std::shared_ptr<FontObject>> freeLabels(
      oFontObject.begin(), oFontObject.begin() + std::clamp<int>(iFontObjectCount, 0, kMaxFontObjects));
  // An empty waiting list still replaces the current labels: it means the loaded project has none.
  if (pending.freeLabels) freeLabels = *pending.freeLabels;
  std::optional<LoadedLabelIndices> indices;
  // One waiting value is enough to pass all three, the others being filled from the current
  // fields. The count then agrees with the FontObject elements written further down.
  if (pending.freeLabels || pending.selectedFontObject || pending.selectedImageObject)
    indices = LoadedLabelIndices{static_cast<int>(freeLabels.size()),
                                 pending.selectedFontObject.value_or(iSelectedFontObject),
                                 pending.selectedImageObject.value_or(iSelectedImageObject)};
  // Returns a shared_ptr by value, so the chosen object stays alive while it is written.
  const auto newest = [](const auto& waiting, const auto& current) { return waiting ? waiting : current; };

  ProcessXML xml;
  if (!xml.StartXMLSave(path)) return false;
  xml.OpenNode(kRoot);
  writeElement(xml, "SystemInfo", [&] {
    saveSystemInfoToXML(xml, *this, pending.outputSize ? &*pending.outputSize : nullptr,
                        indices ? &*indices : nullptr);
  });
  // The order must follow kLayerElementNames, which the load indexes the same way: 0 foreground, 1
  // background, 2 combined. All three layers must exist, as they are dereferenced unchecked.
  const BitmapInfo* layers[] = {pForegroundBitmapInfo.get(), pBackgroundBitmapInfo.get(),
                                pCombinedBitmapInfo.get()};
  for (int type = 0; type < 3; ++type)
    writeElement(xml, kLayerElementNames[type], [&] { saveBitmapInfoToXML(xml, *layers[type]); });
  for (int index = 0; index < kFixedLabels; ++index) {
    const auto& waiting = pending.fixedLabels[static_cast<std::size_t>(index)];
    writeElement(xml, fixedLabelName(index),
                 [&] { saveFontObjectToXML(xml, waiting ? *waiting : oFontLabelObject[index]); });
  }
  // A null slot is written as a default label instead of being skipped, which keeps the number of
  // elements equal to the number of labels.
  for (const auto& label : freeLabels)
    writeElement(xml, "FontObject", [&] { saveFontObjectToXML(xml, label ? *label : FontObject{}); });
  const auto texture = newest(pending.imageTexture, oImageTexture);
  writeElement(xml, "ImageTexture",
               [&] { saveTextureObjectToXML(xml, texture ? *texture : ImageTexture{}); });
  const auto frame = newest(pending.frame, oFrame), overlay = newest(pending.frameOverlay, oFrameOverlay);
  // The frame writer takes the element name itself, so these two calls are not wrapped in
  // writeElement.
  saveFrameObjectToXML(xml, frame ? *frame : ImageFrame{}, "Frame");
  saveFrameObjectToXML(xml, overlay ? *overlay : ImageFrame{}, "FrameOverlay");
  const auto reflection = newest(pending.reflectionTexture, oReflectionTexture);
  writeElement(xml, "ReflectionTexture",
               [&] { saveTextureObjectToXML(xml, reflection ? *reflection : ImageTexture{}); });
  xml.CloseNode(kRoot);
  return xml.EndXMLSave();
}

// Checks the file before taking the lock or touching a member, so a refused file changes nothing.
// Layers and settings are then filled in place, while output size, labels, textures and frames
// wait in pending_ until adoptPendingObjects.
bool SystemInfo::LoadImageStateFromXML(const std::string& path, int iLoadMode, std::string* whyNot,
                                       LinkAtName link) {
  ProcessXML xml;
  std::string failure;
  // Projects come from folders others write as often as from the user's own: event jobs, batch
  // settings, the companions of photos and backgrounds.
  if (!xml.OpenGuardedXMLFile(path, link)) failure = xml.openFailure();
  // Colour presets share the root; without the composition's own element the file is no project, and
  // loading it would empty the free labels.
  else if (xml.FindNodesForPath(std::string(".//") + kRoot + "/SystemInfo").empty())
    failure = "It holds no Plovik project.";
  if (!failure.empty()) {
    qWarning("Project %s cannot be read (%s); nothing was changed.", path.c_str(), failure.c_str());
    // The reason is moved out only after it has been logged, because the move may leave the string
    // empty.
    if (whyNot != nullptr) *whyNot = std::move(failure);
    return false;
  }
  const int mode =
      iLoadMode == kLoadEverything || iLoadMode == kLoadBackgroundOnly ? iLoadMode : kLoadAllButBackground;
  // The file is parsed; what follows only copies its values in.
  std::lock_guard lock(settingsMutex());

  if (mode != kLoadAllButBackground && activate(xml, kLayerElementNames[1]))
    loadBitmapInfoFromXML(xml, *pBackgroundBitmapInfo);
  // A background-only load ends here and leaves anything an earlier load put in pending_ waiting.
  if (mode == kLoadBackgroundOnly) return true;

  std::optional<LoadedOutputSize> outputSize;
  std::optional<LoadedLabelIndices> indices;
  if (activate(xml, "SystemInfo")) {
    if (mode == kLoadEverything) {
      outputSize = loadOutputSizeFromXML(xml);
      // The size name outranks the stored index, as the list here may be ordered differently from
      // the one the file was saved with.
      outputSize->iSelecteImageSize = sizeIndexFor(outputSize->sImageSizeName, outputSize->iSelecteImageSize);
    }
    loadSystemInfoSettingsFromXML(xml, *this);
    indices = loadLabelIndicesFromXML(xml);
  }
  if (activate(xml, kLayerElementNames[0])) loadBitmapInfoFromXML(xml, *pForegroundBitmapInfo);
  if (activate(xml, kLayerElementNames[2])) loadBitmapInfoFromXML(xml, *pCombinedBitmapInfo);

  // Replaced only when this load read a size; otherwise one still waiting from an earlier load
  // survives.
  if (outputSize) pending_.outputSize = std::move(outputSize);
  for (int index = 0; index < kFixedLabels; ++index) {
    if (!activate(xml, fixedLabelName(index))) continue;
    auto& pending = pending_.fixedLabels[static_cast<std::size_t>(index)];
    // Starts from the waiting label, else the current one, and is stored back only once filled. A
    // label without an element in the file is left alone.
    FontObject label = pending.value_or(oFontLabelObject[static_cast<std::size_t>(index)]);
    loadFontObjectFromXML(xml, label);
    pending = std::move(label);
  }

  // The count comes from the file, else from the waiting list, else from the current count.
  const int announced = indices               ? indices->iFontObjectCount
                        : pending_.freeLabels ? static_cast<int>(pending_.freeLabels->size())
                                              : iFontObjectCount.load();
  const auto elements = xml.FindNodesForPath(std::string(".//") + kRoot + "/FontObject");
  std::vector<std::shared_ptr<FontObject>> labels;
  // The smallest of announced count, kMaxFontObjects and elements present wins: 5 announced with 3
  // elements reads 3, 2 announced with 3 reads 2. The signed comparison makes a negative count
  // read none.
  for (std::size_t i = 0; static_cast<int>(i) < std::min(announced, kMaxFontObjects) && i < elements.size();
       ++i) {
    xml.SetActiveElement(elements[i]);
    auto label = std::make_shared<FontObject>();
    loadFontObjectFromXML(xml, *label);
    labels.push_back(std::move(label));
  }
  // Set even when no label was read, so that adoption empties the free labels instead of keeping
  // those of the previous project.
  pending_.freeLabels = std::move(labels);
  if (indices) {
    // These indices are stored as the file gives them; adoption checks them against the labels.
    pending_.selectedFontObject = indices->iSelectedFontObject;
    pending_.selectedImageObject = indices->iSelectedImageObject;
  }

  if (activate(xml, "ImageTexture")) {
    auto texture = newestCopy(pending_.imageTexture, oImageTexture);
    loadTextureObjectFromXML(xml, *texture);
    pending_.imageTexture = std::move(texture);
  }
  // Frames are queued by every load that gets this far, whereas a texture is queued only when its
  // element is found.
  auto frame = newestCopy(pending_.frame, oFrame);
  loadFrameObjectFromXML(xml, *frame, "Frame");
  pending_.frame = std::move(frame);
  auto frameOverlay = newestCopy(pending_.frameOverlay, oFrameOverlay);
  loadFrameObjectFromXML(xml, *frameOverlay, "FrameOverlay");
  pending_.frameOverlay = std::move(frameOverlay);
  if (activate(xml, "ReflectionTexture")) {
    auto texture = newestCopy(pending_.reflectionTexture, oReflectionTexture);
    loadTextureObjectFromXML(xml, *texture);
    pending_.reflectionTexture = std::move(texture);
  }
  return true;
}

// The last entry with the name wins, then a file index within the list, then entry 0. With 8 sizes
// and no matching name, index 3 stays 3 and 9 becomes 0; an empty list gives -1. Takes no lock,
// since the load calls it with the mutex held.
int SystemInfo::sizeIndexFor(const std::string& name, int fileIndex) const {
  const int count = std::clamp(iImageSizeCount, 0, kMaxImageSizes);
  int found = -1;
  for (int index = 0; index < count; ++index)
    if (oImageSize[static_cast<std::size_t>(index)].sName == name) found = index;
  if (found >= 0) return found;
  if (fileIndex >= 0 && fileIndex < count) return fileIndex;
  // The entry ChangeImageSize falls back to, so that what is shown is what is used.
  return count > 0 ? 0 : -1;
}

std::string SystemInfo::newestImageSizeName() const {
  std::lock_guard lock(settingsMutex());
  return pending_.outputSize ? pending_.outputSize->sImageSizeName : sImageSizeName;
}

// Moves everything waiting into the current fields in one locked step. An output size is not part
// of the result; it is announced through the two flags set below.
bool SystemInfo::adoptPendingObjects() {
  std::lock_guard lock(settingsMutex());
  // Emptying pending_ here means each load is adopted once; a second call with no load between
  // finds nothing and returns false.
  PendingProject adopted = std::exchange(pending_, PendingProject{});

  if (adopted.outputSize) {
    const LoadedOutputSize& size = *adopted.outputSize;
    // Must be compared before setOutputSizeFields overwrites the current values, or no difference
    // would ever be seen.
    const bool otherSize =
        size.sImageSizeName != sImageSizeName || size.iSelecteImageSize != iSelecteImageSize;
    setOutputSizeFields(size);
    // An unchanged size still raises the flags when the buffers do not match it.
    if (otherSize || !buffersMatchOutputSize()) {
      bChangeImageSize = true;
      bNewOutputSize = true;
    }
  }

  for (std::size_t index = 0; index < adopted.fixedLabels.size(); ++index)
    if (adopted.fixedLabels[index]) oFontLabelObject[index] = std::move(*adopted.fixedLabels[index]);

  if (adopted.freeLabels) {
    const auto& labels = *adopted.freeLabels;
    // Labels past the new count stay in memory, uncounted.
    std::copy(labels.begin(), labels.end(), oFontObject.begin());
    // Raised only after the slots are filled, so the new count does not cover labels not yet
    // copied. The load's cap at kMaxFontObjects keeps the copy within the array.
    iFontObjectCount = static_cast<int>(labels.size());
  }
  if (adopted.selectedFontObject) iSelectedFontObject = *adopted.selectedFontObject;
  if (adopted.selectedImageObject) iSelectedImageObject = *adopted.selectedImageObject;
  if (adopted.freeLabels || adopted.selectedFontObject || adopted.selectedImageObject) {
    // Gives null both for an index outside the counted labels and for an empty slot, so one test
    // below covers both.
    const auto counted = [&](int index) -> const FontObject* {
      return index >= 0 && index < iFontObjectCount ? oFontObject[static_cast<std::size_t>(index)].get()
                                                    : nullptr;
    };
    const FontObject* text = counted(iSelectedFontObject);
    // Each selection must point at a label of its own kind. With a text label at 0 and an image at
    // 1, a text selection of 1 becomes -1 while an image selection of 1 stays.
    if (text == nullptr || text->isImage) iSelectedFontObject = -1;
    const FontObject* image = counted(iSelectedImageObject);
    if (image == nullptr || !image->isImage) iSelectedImageObject = -1;
  }

  if (adopted.imageTexture) oImageTexture = std::move(adopted.imageTexture);
  if (adopted.reflectionTexture) oReflectionTexture = std::move(adopted.reflectionTexture);
  // The thickness is the panel's, never the file's: keep the one in use now.
  bool objects = adopted.freeLabels || adopted.imageTexture || adopted.reflectionTexture || adopted.frame ||
                 adopted.frameOverlay;
  // Moving a label out above leaves its optional engaged, so has_value still tells which ones were
  // loaded.
  for (const auto& label : adopted.fixedLabels) objects = objects || label.has_value();
  for (auto [current, loaded] :
       {std::pair{&oFrame, &adopted.frame}, std::pair{&oFrameOverlay, &adopted.frameOverlay}}) {
    if (!*loaded) continue;
    // Has to run before the current frame is replaced; with no current frame the loaded thickness
    // stays.
    if (*current) (*loaded)->iFrameThickness = (*current)->iFrameThickness;
    *current = std::move(*loaded);
  }
  return objects;
}

}  // namespace plovik
