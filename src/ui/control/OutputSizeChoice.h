#pragma once
// Choosing an output size from the size list. The main thread never reallocates: it only raises the
// flags with which the worker reallocates the layer buffers at the start of its next pass.
#include <string>

namespace plovik {

class SystemInfo;

// Makes size entry index the output size: its name, the change flags, and the print template named by
// its default template title (template 0 when no title matches; the title is kept either way; the
// settings file is not written). Answers false, changing nothing, when index is the current size or
// names no entry, and, telling the user, when the entry is larger than outputs may be.
bool chooseOutputSize(SystemInfo& composition, int index);

// The last size entry named name, or -1.
int lastImageSizeNamed(const SystemInfo& composition, const std::string& name);

// How many entries of the size table are in use (never more than the table holds).
int imageSizeCount(const SystemInfo& composition);

}  // namespace plovik
