#pragma once

#include <stdexcept>
#include <string>

namespace zsim {

// A configuration that cannot be used; the text names where (file, position or JSON path) and what.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zsim
