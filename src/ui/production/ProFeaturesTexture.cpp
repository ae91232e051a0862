// The texture and frame panels of the production controller. Textures and frames are objects that
// the rendering thread swaps in and copies under the settings lock, so every read and write of them
// here takes that lock too.
#include <QLabel>
#include <mutex>

#include "model/SettingsLock.h"
#include "ui/panels/ColorPanel.h"
#include "ui/production/ProFeaturesEffectForms.h"
#include "ui/production/Thumbnail.h"
#include "ui_ControlPickerWindow.h"

namespace plovik {

namespace {

// ---- Textures ----

enum class TextureKind { Image, Frame, FrameOverlay, Reflection };

// Joins the widgets of one texture panel to the texture they edit, so that the helpers below can
// serve all four panels. The widgets belong to the forms; this struct just points at them and is
// cheap to build anew for each call.
struct TextureControls {
  // A function rather than a stored reference, because the rendering thread can swap the object.
  // Call it with the settings lock held and drop the reference before the lock is released.
  ImageTexture& (*object)(SystemInfo&);
  QLabel* view;
  QAbstractButton* white;
  QAbstractButton* black;
  // Brightness, contrast, strength and distortion; the frames' textures have no distortion slider.
  std::array<QSlider*, 4> sliders;
};

// Picks the widgets and the texture for one kind. The result holds plain pointers into the forms,
// so it must not outlive them.
TextureControls textureControls(EffectSettingForms& f, TextureKind kind) {
  switch (kind) {
    case TextureKind::Image: {
      auto& t = f.texture;
      // The lambda captures nothing, so it converts to the function pointer in TextureControls.
      // The written return type is needed: without it the lambda would return a copy, and edits
      // would not reach the settings.
      return {[](SystemInfo& si) -> ImageTexture& { return *si.oImageTexture; },
              t.imageTextureFile,
              t.buttonTextureWhite,
              t.buttonTextureBlack,
              {t.sliderTextureBrightness, t.sliderTextureContrast, t.sliderTexturePercentTexture,
               t.sliderTexturePercentDistort}};
    }
    case TextureKind::Frame: {
      auto& t = f.textureFrame;
      // This texture is a member of the frame object, so it is replaced together with the frame
      // whenever another frame is swapped in.
      return {[](SystemInfo& si) -> ImageTexture& { return si.oFrame->oTexture; },
              t.imageTextureFileFrame,
              t.buttonTextureWhiteFrame,
              t.buttonTextureBlackFrame,
              {t.sliderTextureBrightnessFrame, t.sliderTextureContrastFrame, t.sliderTexturePercentTextureFrame,
               nullptr}};
    }
    case TextureKind::FrameOverlay: {
      auto& t = f.textureFrameOverlay;
      return {[](SystemInfo& si) -> ImageTexture& { return si.oFrameOverlay->oTexture; },
              t.imageTextureFileFrameOverlay,
              t.buttonTextureWhiteFrameOverlay,
              t.buttonTextureBlackFrameOverlay,
              {t.sliderTextureBrightnessFrameOverlay, t.sliderTextureContrastFrameOverlay,
               t.sliderTexturePercentTextureFrameOverlay, nullptr}};
    }
    // Leaves the switch for the return below, which gives every path a result. A kind added
    // without a case of its own would get the reflection controls as well.
    case TextureKind::Reflection:
      break;
  }
  auto& t = f.textureReflection;
  return {[](SystemInfo& si) -> ImageTexture& { return *si.oReflectionTexture; },
          t.imageTextureFileReflection,
          t.buttonTextureWhiteReflection,
          t.buttonTextureBlackReflection,
          {t.sliderTextureBrightnessReflection, t.sliderTextureContrastReflection,
           t.sliderTexturePercentTextureReflection, t.sliderTexturePercentDistortReflection}};
}

// The order must match TextureControls::sliders, since the two are walked with one index:
// brightness, contrast, strength, then distortion, which is kept in iTextureOffsetPercent.
std::array<Relaxed<int> ImageTexture::*, 4> textureFields() {
  return {&ImageTexture::iTextureBrightness, &ImageTexture::iTextureContrast, &ImageTexture::iTexturePercent,
          &ImageTexture::iTextureOffsetPercent};
}

void storeTextureSliders(const TextureControls& c, SystemInfo& si) {
  // Taken before the texture is looked up and held until all fields are written, so the rendering
  // thread cannot swap the object in between or copy it with just some of the new values.
  std::lock_guard lock(settingsMutex());
  ImageTexture& texture = c.object(si);
  const auto fields = textureFields();
  // An empty slider place is skipped. For the two frame textures that is index 3, so their
  // iTextureOffsetPercent keeps its value.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (c.sliders[i]) texture.*fields[i] = c.sliders[i]->value();
}

void storeTextureTone(const TextureControls& c, SystemInfo& si, const QObject* sender) {
  const QString key = keyEquivalent(sender);
  // Key "1" means black and "2" means white. Anything else returns before the lock is taken and
  // changes nothing.
  if (key != "1" && key != "2") return;
  std::lock_guard lock(settingsMutex());
  c.object(si).bWhite = key == "2";
}

// Turns the texture on and shows its picture. The file name is not passed in: it must already be
// in the texture's sTextureFileName when this is called.
void loadTexture(const TextureControls& c, SystemInfo& si) {
  std::string path;
  {
    std::lock_guard lock(settingsMutex());
    ImageTexture& texture = c.object(si);
    // Copied so that the name can be used after the lock is released, when the texture itself may
    // no longer be touched.
    path = texture.sTextureFileName;
    // On even when the file cannot be read: the effect itself copes with a missing image.
    texture.bHaveTexture = true;
  }
  // Done after the block so that the rendering thread does not have to wait for the lock while the
  // picture is being prepared.
  showThumbnail(c.view, path);
}

void clearTexture(const TextureControls& c, SystemInfo& si) {
  {
    std::lock_guard lock(settingsMutex());
    ImageTexture& texture = c.object(si);
    // The flag and the name are cleared under one lock, so a copy taken by the rendering thread
    // does not show the texture switched off with its old name or the reverse.
    texture.bHaveTexture = false;
    texture.sTextureFileName.clear();
  }
  // Clears the picture explicitly, because showTexture leaves the view alone when the texture is
  // off.
  c.view->clear();
}

void showTexture(const TextureControls& c, SystemInfo& si) {
  // A private copy of the whole texture. It keeps the values shown consistent with each other and
  // lets the widgets be set without the lock, which the slider handlers take for themselves.
  ImageTexture texture;
  {
    std::lock_guard lock(settingsMutex());
    texture = c.object(si);
  }
  // With the texture off the view keeps the picture it shows.
  if (texture.bHaveTexture) showThumbnail(c.view, texture.sTextureFileName);
  // Exactly one of the two cells is passed as the chosen one: white when bWhite is set, otherwise
  // black.
  showChoice({c.white, c.black}, texture.bWhite ? c.white : c.black);
  const auto fields = textureFields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (c.sliders[i]) showValue(c.sliders[i], texture.*fields[i]);
}

// ---- Frames ----

enum class FrameKind { Frame, Overlay };

// The counterpart of TextureControls for the frame and the frame overlay, which have the same set
// of controls under different widget names. It owns none of the widgets.
struct FrameControls {
  // As with textures, call this under the settings lock and do not keep the reference afterwards.
  ImageFrame& (*object)(SystemInfo&);
  // The index in this array is the stored iFrameType, so 0 is none and 4 is jagged. The cells'
  // keys are "1" to "5".
  std::array<QAbstractButton*, 5> types;  // none, rectangle, oval, heart, jagged
  // The stored iFrameMode is the index plus one, so colour is 1 and image is 4. The keys carry on
  // from the shapes as "6" to "9".
  std::array<QAbstractButton*, 4> modes;  // colour, blurred image, adjusted background, image
  std::array<QSlider*, 4> sliders;        // blur, thickness, feathering, transparency
  QAbstractButton* arch;
  QAbstractButton* well;
  // Tells pickEffectImage which image is wanted when the image fill needs one.
  EffectImage image;
};

// Gathers the controls for one kind of frame. The order within each array carries meaning, as the
// positions stand for stored numbers or for entries of frameSliderFields.
FrameControls frameControls(EffectSettingForms& f, FrameKind kind) {
  if (kind == FrameKind::Frame) {
    auto& p = f.frame;
    return {[](SystemInfo& si) -> ImageFrame& { return *si.oFrame; },
            {p.radioButtonFrameNone, p.radioButtonFrameSquare, p.radioButtonFrameOval, p.radioButtonFrameHeart,
             p.radioButtonFrameJagged},
            {p.radioButtonColorFrame, p.radioButtonBlurFrame, p.radioButtonBackgroundFrame, p.radioButtonImageFrame},
            {p.sliderFrameAmountOfBlur, p.sliderFrameFrameThickness, p.sliderFrameAmountofFeathering,
             p.sliderFrameTransparency},
            p.checkButtonArchStyle,
            p.colorWellFrame,
            EffectImage::Frame};
  }
  // Reached for the overlay alone, since the branch above returns for the main frame.
  auto& p = f.frameOverlay;
  return {[](SystemInfo& si) -> ImageFrame& { return *si.oFrameOverlay; },
          {p.radioButtonFrameNoneOverlay, p.radioButtonFrameSquareOverlay, p.radioButtonFrameOvalOverlay,
           p.radioButtonFrameHeartOverlay, p.radioButtonFrameJaggedOverlay},
          {p.radioButtonColorFrameOverlay, p.radioButtonBlurFrameOverlay, p.radioButtonBackgroundFrameOverlay,
           p.radioButtonImageFrameOverlay},
          {p.sliderFrameAmountOfBlurOverlay, p.sliderFrameFrameThicknessOverlay,
           p.sliderFrameAmountofFeatheringOverlay, p.sliderFrameTransparencyOverlay},
          p.checkButtonArchStyleOverlay,
          p.colorWellFrameOverlay,
          EffectImage::FrameOverlay};
}

// Must keep the order of FrameControls::sliders: blur, thickness, feathering, transparency. A swap
// in one of the two would store a slider's value in another slider's field.
std::array<Relaxed<int> ImageFrame::*, 4> frameSliderFields() {
  return {&ImageFrame::iFrameBlur, &ImageFrame::iFrameThickness, &ImageFrame::iFrameFeather,
          &ImageFrame::iFrameTransparency};
}

void storeFrameSliders(const FrameControls& c, SystemInfo& si) {
  std::lock_guard lock(settingsMutex());
  ImageFrame& frame = c.object(si);
  const auto fields = frameSliderFields();
  // No test for an empty place is needed here as it is for textures, because frameControls fills
  // all four sliders for both kinds.
  for (std::size_t i = 0; i < fields.size(); ++i) frame.*fields[i] = c.sliders[i]->value();
}

// Keys "1" to "5" choose the shape, "6" to "9" the fill. Returns true when the image fill was chosen
// while the frame has no image yet.
bool storeFrameChoice(const FrameControls& c, SystemInfo& si, const QObject* sender) {
  bool number = false;
  const int key = keyEquivalent(sender).toInt(&number);
  // A missing key or one outside "1" to "9" stores nothing and asks for no image.
  if (!number || key < 1 || key > 9) return false;
  std::lock_guard lock(settingsMutex());
  ImageFrame& frame = c.object(si);
  if (key <= 5) {
    // Key "3" gives type 2, the oval. The return that follows leaves the fill mode untouched, so
    // shape and fill are chosen independently.
    frame.iFrameType = key - 1;
    return false;
  }
  // Key "6" gives mode 1, the colour, and "9" gives mode 4, the image.
  frame.iFrameMode = key - 5;
  // Reports the need for an image instead of asking for one here, because the lock is still held
  // at this point. The caller asks after this function has returned and the lock is free.
  return frame.iFrameMode == 4 && frame.sFrameImagePath.empty();
}

QColor frameColor(const ImageFrame& frame) {
  return byteColor(frame.iFrameColorRed, frame.iFrameColorGreen, frame.iFrameColorBlue);
}

void storeFrameColor(const FrameControls& c, SystemInfo& si, const QColor& colour) {
  // toRgb covers a colour given in another form, such as HSV. The rgba64 channels have 16 bits
  // each, 0 to 65535, and go through truncatedByte before they are stored.
  const QRgba64 rgb = colour.toRgb().rgba64();
  {
    // The three channels are written under one lock, so that a copy made by the rendering thread
    // does not mix parts of the old and the new colour.
    std::lock_guard lock(settingsMutex());
    ImageFrame& frame = c.object(si);
    frame.iFrameColorRed = truncatedByte(rgb.red());
    frame.iFrameColorGreen = truncatedByte(rgb.green());
    frame.iFrameColorBlue = truncatedByte(rgb.blue());
  }
  // The well gets the colour as it was chosen, and the lock has been released by then.
  showWellColor(c.well, colour);
}

void showFrame(const FrameControls& c, SystemInfo& si) {
  // Copied whole under the lock, as in showTexture, so that the widgets can be set from one
  // consistent state without holding it.
  ImageFrame frame;
  {
    std::lock_guard lock(settingsMutex());
    frame = c.object(si);
  }
  // Types count from 0, so one is added to reach the cell: type 0, none, selects the first.
  showChoice(c.types, cellOfChoice(c.types, frame.iFrameType + 1));
  // Modes already count from 1 and are passed as they are: mode 4, the image, selects the fourth
  // cell.
  showChoice(c.modes, cellOfChoice(c.modes, frame.iFrameMode));
  const auto fields = frameSliderFields();
  for (std::size_t i = 0; i < fields.size(); ++i) showValue(c.sliders[i], frame.*fields[i]);
  showWellColor(c.well, frameColor(frame));
  showChecked(c.arch, frame.bFrameArch);
}

// Returns the colour by value, so the lock is held for this read and not while the colour panel is
// open.
QColor currentFrameColor(const FrameControls& c, SystemInfo& si) {
  std::lock_guard lock(settingsMutex());
  return frameColor(c.object(si));
}

}  // namespace

// Written here because delete needs the complete type to run the destructor of the forms.
void EffectSettingFormsDeleter::operator()(EffectSettingForms* forms) const { delete forms; }

// Creates the forms and then their panels. It must run before connectEffectSettingActions and the
// handlers below, all of which dereference fx_.
void ProFeaturesController::buildEffectSettingPanels() {
  fx_.reset(new EffectSettingForms);
  EffectSettingForms& f = *fx_;
  // Returns a reference to the panel's place in effectPanels_, so that assigning to the result
  // stores the panel there. The enum value is the index.
  const auto at = [this](EffectPanel panel) -> std::unique_ptr<QWidget>& {
    return effectPanels_[static_cast<std::size_t>(panel)];
  };
  at(EffectPanel::Texture) = makePanel(f.texture);
  at(EffectPanel::TextureFrame) = makePanel(f.textureFrame);
  at(EffectPanel::TextureFrameOverlay) = makePanel(f.textureFrameOverlay);
  at(EffectPanel::TextureReflection) = makePanel(f.textureReflection);
  at(EffectPanel::Frame1) = makePanel(f.frame);
  at(EffectPanel::Frame2) = makePanel(f.frameOverlay);
  at(EffectPanel::Silhouette) = makePanel(f.silhouette);
  at(EffectPanel::Reflections) = makePanel(f.reflection);
  at(EffectPanel::Lighting) = makePanel(f.lighting);
  // These three panels are kept in members of their own and not in effectPanels_.
  MySelectiveColorPanel = makePanel(f.selective);
  mySelectiveColorSettingsPanel = makePanel(f.selectiveSettings);
  MyOverlayColorPanel = makePanel(f.overlayColor);
}

// Connects the widgets of the forms to their handlers. Run it once, after
// buildEffectSettingPanels: a second run would make each click or slider move act twice.
void ProFeaturesController::connectEffectSettingActions() {
  EffectSettingForms& f = *fx_;
  using P = ProFeaturesController;
  auto click = [this](QAbstractButton* button, void (P::*action)()) {
    connect(button, &QAbstractButton::clicked, this, action);
  };
  // Accepts empty pointers, because the frame textures pass one in place of a distortion slider.
  auto slide = [this](std::initializer_list<QSlider*> sliders, void (P::*action)()) {
    for (QSlider* slider : sliders)
      if (slider) connect(slider, &QSlider::valueChanged, this, action);
  };
  auto cells = [this](std::initializer_list<QAbstractButton*> radios, void (P::*action)(const QObject*)) {
    for (QAbstractButton* cell : radios)
      connect(cell, &QAbstractButton::clicked, this, [this, cell, action] { (this->*action)(cell); });
  };
  auto pick = [this](QAbstractButton* button, EffectImage image) {
    // The callback is tested when the button is clicked, not when it is connected, so it can be
    // set later; while it is empty the click does nothing. The answer returns through
    // effectImageChosen with the same EffectImage value.
    connect(button, &QAbstractButton::clicked, this, [this, image] {
      if (pickEffectImage) pickEffectImage(image);
    });
  };

  click(ui.buttonOpenEffectsTexturePanel, &P::openEffectsTexturePanel);
  click(ui.buttonOpenEffectsTextureReflectionPanel, &P::openEffectsTextureReflectionPanel);
  click(ui.buttonOpenEffectsFrame1Panel, &P::openEffectsFrame1Panel);
  click(ui.buttonOpenEffectsFrame2Panel, &P::openEffectsFrame2Panel);
  click(ui.buttonOpenEffectsTextureFramePanel, &P::openEffectsTextureFramePanel);
  click(ui.buttonOpenEffectsTextureFrameOverlayPanel, &P::openEffectsTextureFrameOverlayPanel);
  click(ui.buttonOpenEffectsLightingPanel, &P::openEffectsLightingPanel);
  click(ui.buttonOpenEffectsReflectionsPanel, &P::openEffectsReflectionsPanel);
  click(ui.buttonOpenEffectsSilhouettePanel, &P::openEffectsSilhouettePanel);
  click(f.texture.buttonCloseEffectsTexturePanel, &P::closeEffectsTexturePanel);
  click(f.textureFrame.buttonCloseEffectsTextureFramePanel, &P::closeEffectsTextureFramePanel);
  click(f.textureFrameOverlay.buttonCloseEffectsTextureFrameOverlayPanel, &P::closeEffectsTextureFrameOverlayPanel);
  click(f.textureReflection.buttonCloseEffectsTextureReflectionPanel, &P::closeEffectsTextureReflectionPanel);
  click(f.frame.buttonCloseEffectsFrame1Panel, &P::closeEffectsFrame1Panel);
  click(f.frameOverlay.buttonCloseEffectsFrame2Panel, &P::closeEffectsFrame2Panel);
  click(f.silhouette.buttonCloseEffectsSilhouettePanel, &P::closeEffectsSilhouettePanel);
  click(f.reflection.buttonCloseEffectsReflectionsPanel, &P::closeEffectsReflectionsPanel);
  click(f.lighting.buttonCloseEffectsLightingPanel, &P::closeEffectsLightingPanel);

  // One row for each texture panel: its handlers, its load and clear buttons, and the image its
  // load button asks for. The sliders and the tone cells are not repeated here, as textureControls
  // supplies them.
  struct TextureActions {
    TextureKind kind;
    void (P::*slider)();
    void (P::*radio)(const QObject*);
    void (P::*clear)();
    QAbstractButton* load;
    QAbstractButton* clearButton;
    EffectImage image;
  };
  const TextureActions textures[] = {
      {TextureKind::Image, &P::effectsTextureSlider, &P::clickedEffectsTextureRadiobutton,
       &P::clickedEffectsClearTexture, f.texture.buttonLoadTexture, f.texture.buttonClearTexture,
       EffectImage::Texture},
      {TextureKind::Frame, &P::effectsTextureSliderFrame, &P::clickedEffectsTextureRadiobuttonFrame,
       &P::clickedEffectsClearTextureFrame, f.textureFrame.buttonLoadTextureFrame,
       f.textureFrame.buttonClearTextureFrame, EffectImage::FrameTexture},
      {TextureKind::FrameOverlay, &P::effectsTextureSliderFrameOverlay,
       &P::clickedEffectsTextureRadiobuttonFrameOverlay, &P::clickedEffectsClearTextureFrameOverlay,
       f.textureFrameOverlay.buttonLoadTextureFrameOverlay, f.textureFrameOverlay.buttonClearTextureFrameOverlay,
       EffectImage::FrameOverlayTexture},
      {TextureKind::Reflection, &P::effectsTextureSliderReflection, &P::clickedEffectsTextureRadiobuttonReflection,
       &P::clickedEffectsClearTextureReflection, f.textureReflection.buttonLoadTextureReflection,
       f.textureReflection.buttonClearTextureReflection, EffectImage::ReflectionTexture}};
  for (const TextureActions& t : textures) {
    // A local is enough, because connect and the lambdas copy the widget pointers and nothing
    // refers to this object afterwards.
    const TextureControls c = textureControls(f, t.kind);
    slide({c.sliders[0], c.sliders[1], c.sliders[2], c.sliders[3]}, t.slider);
    cells({c.white, c.black}, t.radio);
    click(t.clearButton, t.clear);
    pick(t.load, t.image);
  }

  // Both frames go through the same wiring, and the flag below picks the handler that belongs to
  // each. A control added to one alone has to be connected outside this loop.
  for (FrameKind kind : {FrameKind::Frame, FrameKind::Overlay}) {
    const bool main = kind == FrameKind::Frame;
    const FrameControls c = frameControls(f, kind);
    slide({c.sliders[0], c.sliders[1], c.sliders[2], c.sliders[3]},
          main ? &P::effectsFrameSlider : &P::effectsFrameSliderOverlay);
    click(c.arch, main ? &P::clickedEffectsArchStyle : &P::clickedEffectsArchStyleOverlay);
    // Shape and fill cells share this handler. storeFrameChoice tells them apart by key, which is
    // why the keys run on from "1" to "9" across the two groups.
    const auto radio = main ? &P::clickedEffectsFrameRadiobutton : &P::clickedEffectsFrameRadiobuttonOverlay;
    cells({c.types[0], c.types[1], c.types[2], c.types[3], c.types[4]}, radio);
    cells({c.modes[0], c.modes[1], c.modes[2], c.modes[3]}, radio);
    click(c.well, main ? &P::clickedEffectsFrameColor : &P::clickedEffectsFrameColorOverlay);
    pick(main ? f.frame.buttonLoadFrameImage : f.frameOverlay.buttonLoadFrameImageOverlay, c.image);
  }
  click(f.frame.buttonEffectsAddFrameTexture, &P::clickedEffectsAddFrameTexture);

  connectLightingActions();
}

// Sends a chosen image to the handler for its kind. The path is not passed along, so it must be in
// the settings before this call: loadTexture reads it from there.
void ProFeaturesController::effectImageChosen(EffectImage image) {
  switch (image) {
    case EffectImage::Frame:
      return clickedEffectsLoadFrameImage();
    case EffectImage::Silhouette:
      return LoadSilhouetteImage();
    case EffectImage::FrameTexture:
      return clickedEffectsLoadTextureFrame();
    case EffectImage::ReflectionTexture:
      return clickedEffectsLoadTextureReflection();
    case EffectImage::FrameOverlay:
      return clickedEffectsLoadFrameImageOverlay();
    case EffectImage::FrameOverlayTexture:
      return clickedEffectsLoadTextureFrameOverlay();
    case EffectImage::Texture:
      return clickedEffectsLoadTexture();
  }
}

// ---- Textures ----

void ProFeaturesController::effectsTextureSlider() {
  // The helper releases the settings lock when it returns, so StartUpdate is called without it.
  // The other handlers in this part keep the same order.
  storeTextureSliders(textureControls(*fx_, TextureKind::Image), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::effectsTextureSliderFrame() {
  storeTextureSliders(textureControls(*fx_, TextureKind::Frame), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::effectsTextureSliderFrameOverlay() {
  storeTextureSliders(textureControls(*fx_, TextureKind::FrameOverlay), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::effectsTextureSliderReflection() {
  storeTextureSliders(textureControls(*fx_, TextureKind::Reflection), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsTextureRadiobutton(const QObject* sender) {
  // A sender with another key than "1" or "2" changes nothing, yet StartUpdate still runs.
  storeTextureTone(textureControls(*fx_, TextureKind::Image), *pMySystemInfo, sender);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsTextureRadiobuttonFrame(const QObject* sender) {
  storeTextureTone(textureControls(*fx_, TextureKind::Frame), *pMySystemInfo, sender);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsTextureRadiobuttonFrameOverlay(const QObject* sender) {
  storeTextureTone(textureControls(*fx_, TextureKind::FrameOverlay), *pMySystemInfo, sender);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsTextureRadiobuttonReflection(const QObject* sender) {
  storeTextureTone(textureControls(*fx_, TextureKind::Reflection), *pMySystemInfo, sender);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsLoadTexture() {
  // Relies on the texture's file name being stored already, switches the texture on and refreshes
  // its view before the update starts.
  loadTexture(textureControls(*fx_, TextureKind::Image), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsLoadTextureFrame() {
  loadTexture(textureControls(*fx_, TextureKind::Frame), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsLoadTextureFrameOverlay() {
  loadTexture(textureControls(*fx_, TextureKind::FrameOverlay), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsLoadTextureReflection() {
  loadTexture(textureControls(*fx_, TextureKind::Reflection), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsClearTexture() {
  // Switches the texture off and forgets its file name; tone and slider values stay and apply
  // again when a texture is loaded.
  clearTexture(textureControls(*fx_, TextureKind::Image), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsClearTextureFrame() {
  clearTexture(textureControls(*fx_, TextureKind::Frame), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsClearTextureFrameOverlay() {
  clearTexture(textureControls(*fx_, TextureKind::FrameOverlay), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsClearTextureReflection() {
  clearTexture(textureControls(*fx_, TextureKind::Reflection), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::updateTextureEffectsUI() {
  // Shows the stored state and does not call StartUpdate itself. The same goes for the three
  // methods that follow.
  showTexture(textureControls(*fx_, TextureKind::Image), *pMySystemInfo);
}
void ProFeaturesController::updateTextureEffectsFrameUI() {
  showTexture(textureControls(*fx_, TextureKind::Frame), *pMySystemInfo);
}
void ProFeaturesController::updateTextureEffectsFrameUIOverlay() {
  showTexture(textureControls(*fx_, TextureKind::FrameOverlay), *pMySystemInfo);
}
void ProFeaturesController::updateTextureEffectsReflectionUI() {
  showTexture(textureControls(*fx_, TextureKind::Reflection), *pMySystemInfo);
}

// ---- Frames ----

void ProFeaturesController::effectsFrameSlider() {
  // The slider handler is shared by all four frame sliders, so a move of one stores the positions
  // of all.
  storeFrameSliders(frameControls(*fx_, FrameKind::Frame), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::effectsFrameSliderOverlay() {
  storeFrameSliders(frameControls(*fx_, FrameKind::Overlay), *pMySystemInfo);
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsArchStyle() {
  const FrameControls c = frameControls(*fx_, FrameKind::Frame);
  {
    // The inner block ends the lock before StartUpdate is called. The frame is looked up inside
    // it, since the object may be swapped at any time the lock is free.
    std::lock_guard lock(settingsMutex());
    c.object(*pMySystemInfo).bFrameArch = c.arch->isChecked();
  }
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsArchStyleOverlay() {
  const FrameControls c = frameControls(*fx_, FrameKind::Overlay);
  {
    std::lock_guard lock(settingsMutex());
    c.object(*pMySystemInfo).bFrameArch = c.arch->isChecked();
  }
  pMySystemInfo->StartUpdate();
}

void ProFeaturesController::clickedEffectsFrameRadiobutton(const QObject* sender) {
  const FrameControls c = frameControls(*fx_, FrameKind::Frame);
  // The order matters: the choice is stored first, and the image is asked for just when the image
  // fill was chosen with no path set. The fill mode is thus already 4 before any image arrives.
  if (storeFrameChoice(c, *pMySystemInfo, sender) && pickEffectImage) pickEffectImage(c.image);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::clickedEffectsFrameRadiobuttonOverlay(const QObject* sender) {
  const FrameControls c = frameControls(*fx_, FrameKind::Overlay);
  // Same steps for the overlay; c.image is EffectImage::FrameOverlay here, so the answer goes to
  // the overlay's load handler.
  if (storeFrameChoice(c, *pMySystemInfo, sender) && pickEffectImage) pickEffectImage(c.image);
  pMySystemInfo->StartUpdate();
}

// Opens the colour panel on the frame's stored colour. The colour it reports goes through
// colorChangedFrameColor, which stores it, repaints the well and starts the update.
void ProFeaturesController::clickedEffectsFrameColor() {
  showColorPanel(QStringLiteral("Select Font Outline Color"),
                 currentFrameColor(frameControls(*fx_, FrameKind::Frame), *pMySystemInfo), this,
                 [this](const QColor& colour) { colorChangedFrameColor(colour); });
}
void ProFeaturesController::clickedEffectsFrameColorOverlay() {
  showColorPanel(QStringLiteral("Select Frame Overlay Color"),
                 currentFrameColor(frameControls(*fx_, FrameKind::Overlay), *pMySystemInfo), this,
                 [this](const QColor& colour) { colorChangedFrameColorOverlay(colour); });
}

void ProFeaturesController::colorChangedFrameColor(const QColor& colour) {
  // The frame is looked up anew under the lock for each reported colour, so the change reaches the
  // frame in use now and not the one present when the colour panel was opened.
  storeFrameColor(frameControls(*fx_, FrameKind::Frame), *pMySystemInfo, colour);
  pMySystemInfo->StartUpdate();
}
void ProFeaturesController::colorChangedFrameColorOverlay(const QColor& colour) {
  storeFrameColor(frameControls(*fx_, FrameKind::Overlay), *pMySystemInfo, colour);
  pMySystemInfo->StartUpdate();
}

// Nothing is stored or shown here. Unlike the textures, the frame controls have no picture view to
// refresh, so starting the update is enough.
void ProFeaturesController::clickedEffectsLoadFrameImage() { pMySystemInfo->StartUpdate(); }
void ProFeaturesController::clickedEffectsLoadFrameImageOverlay() { pMySystemInfo->StartUpdate(); }

// Fills the panel from a copy of the frame and stores nothing itself.
void ProFeaturesController::updateFrameEffectsUI() {
  showFrame(frameControls(*fx_, FrameKind::Frame), *pMySystemInfo);
}
void ProFeaturesController::updateFrameEffectsUIOverlay() {
  showFrame(frameControls(*fx_, FrameKind::Overlay), *pMySystemInfo);
}

void ProFeaturesController::clickedEffectsAddFrameTexture() { openEffectsTexturePanel(); }

}  // namespace plovik
