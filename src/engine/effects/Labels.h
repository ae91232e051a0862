#pragma once
// Labels and overlay images drawn into a layer buffer at the named levels of the passes.
//
// Every drawing goes through a transparent scratch image of the area it touches and is then laid over
// the buffer's red, green and blue (source over); the buffer's alpha is never written, since the
// background layer's alpha holds the matte.
#include <QImage>
#include <string>
#include <string_view>

#include "engine/CombineHooks.h"
#include "engine/LayerBuffers.h"
#include "engine/PassContext.h"

namespace plovik {

// The labels of one level: at "Frame Layer" the three fixed labels first; then, unless the label
// dialog is open, each free label whose sLevel equals level, in list order. Positions are inches from
// the page's bottom-left corner. Text labels are laid out by the main thread through the text
// hand-off; without windows they are skipped. Does nothing without a buffer.
void DrawTextAtLevel(PassContext& context, const LayerBuffer& layer, std::string_view level, Resolution resolution);

// One fixed label at its named place, with its triple drop shadow.
void DrawText(const SystemInfo& composition, const LayerBuffer& layer, const FontObject& label);

// The image file stretched over the whole layer. An unreadable file draws nothing, is logged each
// time and raises "Cound not load file: ..." once until the file can be read again.
void DrawOverlayImage(const LayerBuffer& layer, const std::string& path);

// The decoded image of a file, from a cache that a changed file misses; null when it cannot be read.
QImage cachedImage(const std::string& path);

}  // namespace plovik
