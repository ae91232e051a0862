#pragma once
// Whole-file helpers for tests that compare written files byte for byte.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace plovik::test {

inline std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The source tree's tests folder, absolute even when a compiler cache makes __FILE__ relative.
inline std::filesystem::path sourceTestsDir() { return PLOVIK_TESTS_SOURCE_DIR; }

// The source tree's resources folder (tests run from the build folder).
inline std::filesystem::path sourceResourcesDir() { return sourceTestsDir().parent_path() / "resources"; }

}  // namespace plovik::test
