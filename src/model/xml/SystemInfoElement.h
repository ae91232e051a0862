#pragma once
// The SystemInfo element of a project file: the composition's settings, output size, label count and
// selections, in file order.
#include "model/composition/PendingProject.h"
#include "model/xml/ProcessXML.h"

namespace plovik {

class SystemInfo;

// Writes every value into the element the caller opened; the output size and the label count and
// selections come from size and indices where given.
void saveSystemInfoToXML(ProcessXML& xml, const SystemInfo& si, const LoadedOutputSize* size = nullptr,
                         const LoadedLabelIndices* indices = nullptr);

// Reading, from the reader's active element. The settings go straight into the composition; the
// output size (but for dOrgImageScale and dImageSliderScale, which are settings) and the label count
// and selections are answered for the rendering thread to adopt, since passes size buffers and loops
// by them.
void loadSystemInfoSettingsFromXML(const ProcessXML& xml, SystemInfo& si);
LoadedOutputSize loadOutputSizeFromXML(const ProcessXML& xml);
LoadedLabelIndices loadLabelIndicesFromXML(const ProcessXML& xml);

}  // namespace plovik
