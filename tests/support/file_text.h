// A file's whole text, for tests that read what a program wrote ("" when it cannot be read).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

inline std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace test_support
