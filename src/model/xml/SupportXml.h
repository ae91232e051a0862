#pragma once
// Files of the support folder's PLVXML folder (settings, size and template lists).
#include <sys/types.h>

#include <string>

#include "model/xml/ProcessXML.h"

namespace plovik {

// Creates <support>/PLVXML when missing and makes it the user's alone (mode 0700). Answers whether it
// is a folder afterwards.
bool ensureSupportXmlDir();
// <support>/PLVXML/<name>.
std::string supportXmlPath(const std::string& name);
// Starts rewriting <support>/PLVXML/<name>, creating the folder when missing and making it the user's
// alone (mode 0700). Answers false, logging, when the file cannot be written.
bool startSupportXmlSave(ProcessXML& xml, const std::string& name, mode_t mode = 0666);

}  // namespace plovik
