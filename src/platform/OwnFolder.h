#pragma once
// Folders Plovik makes for itself inside other folders ("Thumbs" beside batch results, the scratch
// folder, the folders of the folders naming style). Such a folder is never a link Plovik follows: files
// written into it must not land wherever a link planted at its name points. Folders the user chose are
// used as they are, links or not.
#include <sys/types.h>

#include <string>

namespace plovik {

// Makes path a real folder: missing parents are created, a symbolic link at path itself is removed
// (what it pointed to stays untouched) and a folder made in its place. With mode set, the folder gets
// exactly those permissions every time, when it is the user's. Answers false, logging, when path is
// something else that stays (a file) or cannot be made.
bool makeOwnFolder(const std::string& path, mode_t mode = 0);

}  // namespace plovik
