#pragma once
// First start on a new machine: the bundled standard lists, label icons, sketch textures and demo
// images are copied into the user's folders, and a settings file naming the demo images as the
// start-up foreground and background is written when there is none yet. Files the user already has
// are never replaced, so every later start changes nothing.
//
// The bundled resources folder holds ImageSize.xml, Printer.xml, Delivery.xml, icons/*.png, textures/*.jpg
// and demo/GreenScreenPortrait.jpg with demo/Scene.jpg (see platform/ResourcesDir.h for where it is).
#include <string>

namespace plovik {

// The home folder's resources: ~/Pictures/Plovik/EditTextIcons, .../Texture/Sketch, .../Demo.
std::string labelIconsDir();
std::string sketchTexturesDir();
std::string demoImagesDir();

// Seeds the support folder's PLVXML folder and the home folder's resources from resourcesDir; must run
// before the main composition is built, which reads them. A missing resources folder or file is
// logged and skipped; a file that could not be placed is named, with why, in one alert. The settings
// file is written only when both demo images are in place.
void seedFirstStart(const std::string& resourcesDir);

}  // namespace plovik
