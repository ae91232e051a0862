#pragma once
// The whole content of a small file, for tests that check what was written.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace plovik::test {

inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace plovik::test
