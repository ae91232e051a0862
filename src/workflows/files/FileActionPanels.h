#pragma once
// What the file actions ask of the control, production, label and review panels. The windows implement
// it on the main thread; tests record the calls.
namespace plovik {

struct FontObject;

// The effect images a picker stores, each followed by the production panel's reload of that image.
enum class EffectImage {
  Frame,                // oFrame's image, then clickedEffectsLoadFrameImage
  Silhouette,           // sSilhouetteFileName, then LoadSilhouetteImage
  FrameTexture,         // oFrame's texture, then clickedEffectsLoadTextureFrame
  ReflectionTexture,    // oReflectionTexture, then clickedEffectsLoadTextureReflection
  FrameOverlay,         // oFrameOverlay's image, then clickedEffectsLoadFrameImageOverlay
  FrameOverlayTexture,  // oFrameOverlay's texture, then clickedEffectsLoadTextureFrameOverlay
  Texture,              // oImageTexture, then clickedEffectsLoadTexture
};

class FileActionPanels {
 public:
  virtual ~FileActionPanels() = default;
  // The control window's two reset options (checkboxForegroundReset, checkboxBackgroundReset).
  virtual bool resetOnForeground() const = 0;
  virtual bool resetOnBackground() const = 0;
  // UpdateAllUI of the adjustment panel, then of the production panel.
  virtual void updateAllUI() = 0;
  // The production panel's textGreenGuardStatus.
  virtual void setGreenGuardStatusVisible(bool visible) = 0;
  // The production panel's updateOverlayUI.
  virtual void updateOverlayUI() = 0;
  // The path is stored; the production panel loads it and requests a pass.
  virtual void effectImageChosen(EffectImage image) = 0;
  // The label panel shows the image label's new image and records its pixel size.
  virtual void labelImageChosen(FontObject& label) = 0;
  // clickedForegroundRadiobutton (active 0) or clickedBackgroundRadiobutton of the adjustment panel.
  virtual void refreshLayerPanels(int activeBitmap) = 0;
  // After a review result is saved: the review page reloads and its panel comes to the front.
  virtual void reviewResultSaved() = 0;
  // The production panel's showProPLVHelp and proFacebookBack.
  virtual void showHelp() = 0;
  virtual void socialPageBack() = 0;
  // The main display window to the front.
  virtual void raiseMainWindow() = 0;
};

}  // namespace plovik
