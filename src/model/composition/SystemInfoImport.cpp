// Decoding a layer's source.
#include <QtGlobal>
#include <mutex>

#include "model/composition/SourceLoad.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"

namespace plovik {

bool SystemInfo::ChangeOrgBitmap(BitmapInfo& layer) {
  const auto [path, link] = layer.sourceToDecode();
  SourceLoad load = loadSource(path, {layer.fRotate, layer.fTilt, layer.bFlipHorz}, link);
  if (!load.canvas) {
    if (!path.empty()) qWarning("%s: %s", path.c_str(), load.error.c_str());
    if (!load.alertMessage.empty()) showAlert("", load.alertMessage);
    // The layer goes back to the path of the picture it keeps, so that a save or a project names what
    // is shown, and the next reload (a new size, an opened project) does not tell the failure again.
    // A path the main thread set since is left for its own pass; no path at all stays none.
    std::lock_guard lock(settingsMutex());
    if (!path.empty() && layer.sSourceImageFullPath == path) {
      layer.sSourceImageFullPath = layer.decodedSourcePath;
      if (layer.decodedSourceLink == LinkAtName::Follow) layer.userNamedSourcePath = layer.decodedSourcePath;
    }
    return false;
  }
  // The new canvas replaces the old one only now, so a failure above leaves the previous picture;
  // a frame another thread still draws keeps the old memory alive through its own reference.
  layer.iOrgWidth = load.canvas->width();
  layer.iOrgHeight = load.canvas->height();
  layer.orgBitmapData = std::move(load.canvas);
  layer.decodedSourcePath = path;
  layer.decodedSourceLink = link;
  return true;
}

}  // namespace plovik
