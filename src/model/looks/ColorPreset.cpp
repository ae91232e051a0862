/*
 * Saves and loads layer colour settings as XML, with one element per layer under ImageState.
 * Saving writes both layers and loading reads back one; kLayerElementNames ties the two together,
 * with index 0 for the foreground and 1 for the background.
 */
#include "model/looks/ColorPreset.h"

#include <QtGlobal>

#include "model/xml/BitmapInfoElement.h"

namespace plovik {

bool saveColorPresets(const SystemInfo& si, const std::string& path) {
  ProcessXML xml;
  if (!xml.StartXMLSave(path)) return false;
  xml.OpenNode("ImageState");
  // Foreground first, to match kLayerElementNames: swapping the two would store each layer under
  // the other's element.
  const BitmapInfo* layers[] = {si.pForegroundBitmapInfo.get(), si.pBackgroundBitmapInfo.get()};
  for (int type = 0; type < 2; ++type) {
    xml.OpenNode(kLayerElementNames[type]);
    saveBitmapColorInfoToXML(xml, *layers[type]);
    xml.CloseNode(kLayerElementNames[type]);
  }
  xml.CloseNode("ImageState");
  return xml.EndXMLSave();
}

bool loadColorPresets(SystemInfo& si, const std::string& path) {
  const bool foreground = si.iActiveBitmap == 0;
  BitmapInfo& layer = foreground ? *si.pForegroundBitmapInfo : *si.pBackgroundBitmapInfo;
  const std::string element = kLayerElementNames[foreground ? 0 : 1];
  ProcessXML xml;
  // The element is looked up only once the file has opened, and layer is not touched until both
  // have succeeded.
  if (!xml.OpenXMLFile(path) || !activateFirst(xml, ".//ImageState/" + element)) {
    qWarning("Color preset %s has no readable %s; nothing was changed.", path.c_str(), element.c_str());
    return false;
  }
  loadBitmapColorInfoFromXML(xml, layer);
  return true;
}

std::string colorPresetPath(const std::string& chosen) {
  // "warm" becomes "warm.pre", while "warm.pre.bak" is kept as it is.
  return chosen.find(".pre") == std::string::npos ? chosen + ".pre" : chosen;
}

}  // namespace plovik
