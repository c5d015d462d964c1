/*
 * Copies a path with each backslash replaced by a forward slash.
 */
#include "platform/runtime/native_path.h"

namespace rt {

std::string native_path(std::string_view path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') {
      c = '/';
    }
  }
  return native;
}

}  // namespace rt
