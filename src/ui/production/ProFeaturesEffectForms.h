/*
 * Gathers the form objects of the effect panels in one plain struct, so that one object reaches
 * the widgets of all of them. It has no behaviour of its own: the widget pointers in a form mean
 * nothing until that form's setupUi has run on a panel.
 */
#pragma once
// The forms of the production controller's texture, frame, silhouette, reflection and lighting panels
// and of its selective-colour and colour-overlay panels.
#include "ui/production/ProFeaturesController.h"
#include "ui_MyEffectsFrame1Panel.h"
#include "ui_MyEffectsFrame2Panel.h"
#include "ui_MyEffectsLightingPanel.h"
#include "ui_MyEffectsReflectionsPanel.h"
#include "ui_MyEffectsSilhouettePanel.h"
#include "ui_MyEffectsTextureFrameOverlayPanel.h"
#include "ui_MyEffectsTextureFramePanel.h"
#include "ui_MyEffectsTexturePanel.h"
#include "ui_MyEffectsTextureReflectionPanel.h"
#include "ui_MyOverlayColorPanel.h"
#include "ui_MySelectiveColorPanel.h"
#include "ui_mySelectiveColorSettingsPanel.h"

namespace plovik {

// The forms are held by value, so each ui_ header must be included here. They do not own their
// widgets, whose pointers dangle once the panel given to setupUi is destroyed.
struct EffectSettingForms {
  Ui::MyEffectsTexturePanel texture;
  Ui::MyEffectsTextureFramePanel textureFrame;
  Ui::MyEffectsTextureFrameOverlayPanel textureFrameOverlay;
  Ui::MyEffectsTextureReflectionPanel textureReflection;
  Ui::MyEffectsFrame1Panel frame;
  Ui::MyEffectsFrame2Panel frameOverlay;
  Ui::MyEffectsSilhouettePanel silhouette;
  Ui::MyEffectsReflectionsPanel reflection;
  Ui::MyEffectsLightingPanel lighting;
  Ui::MySelectiveColorPanel selective;
  Ui::mySelectiveColorSettingsPanel selectiveSettings;
  Ui::MyOverlayColorPanel overlayColor;
};

}  // namespace plovik
