#pragma once
// The label, texture and frame elements of a project file.
#include <string>

#include "model/looks/FontObject.h"
#include "model/looks/ImageFrame.h"
#include "model/looks/ImageTexture.h"
#include "model/xml/ProcessXML.h"

namespace plovik {

// Label and texture values go into the element the caller opened, and are read from the reader's
// active element; a missing value reads as "", 0, 0.0 or false (so an image label without
// dTransparency loads invisible, as older files expect).
void saveFontObjectToXML(ProcessXML& xml, const FontObject& label);
void loadFontObjectFromXML(const ProcessXML& xml, FontObject& label);
void saveTextureObjectToXML(ProcessXML& xml, const ImageTexture& texture);
void loadTextureObjectFromXML(const ProcessXML& xml, ImageTexture& texture);

// Writes the element frameName with the frame's values, then its texture as the sibling element
// frameName + "TextureObject".
void saveFrameObjectToXML(ProcessXML& xml, const ImageFrame& frame, const std::string& frameName);
// Reads .//ImageState/frameName and .//ImageState/frameName + "TextureObject"; a missing element leaves
// its part as it was. The thickness is never read.
void loadFrameObjectFromXML(ProcessXML& xml, ImageFrame& frame, const std::string& frameName);

}  // namespace plovik
