#pragma once
// The application icon: a figure cut from a green backdrop and set against a sunset.
#include <QImage>

namespace plovik::resources {

QImage applicationIcon(int size);

}  // namespace plovik::resources
