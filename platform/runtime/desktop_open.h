#pragma once

#include <string_view>

namespace rt {

// Results of opening a document with its program, numbered as the desktop shell of
// the suite's original platform numbers them: above 32 is success, the rest are
// the shell's error numbers.
namespace desktop_result {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kInvalidProgram = 11;
inline constexpr int kNoAssociation = 31;
// What a successful open returns (any value above 32 means success).
inline constexpr int kOpened = 42;
}  // namespace desktop_result

inline constexpr bool desktop_open_succeeded(int result) {
  return result > 32;
}

// Opens `path` with the program the desktop associates with its file type and
// returns at once, without waiting for that program. The path loses its trailing
// blanks and is cut to 255 characters; backslashes are read as folder separators;
// a relative path is taken from the current folder. What decides the result:
//   kFileNotFound    an empty path, or no such file in an existing folder
//   kPathNotFound    the folder does not exist (or a part of it is not a folder)
//   kAccessDenied    the file or its folder may not be read by this user
//   kNoAssociation   the desktop knows no program for the file's type
//                    (xdg-mime query filetype / query default), or the desktop's
//                    opener, xdg-open, is missing
//   kNotEnoughMemory the opener could not be started for lack of memory or
//                    processes
//   kInvalidProgram  the opener is not a program the system can run
//   kOpened          xdg-open was started, detached from this process (its own
//                    session, no terminal, standard streams on /dev/null)
// The environment of the process (DISPLAY, XDG_DATA_HOME, XDG_CONFIG_HOME...)
// tells xdg-mime and xdg-open which desktop and which associations to use.
// Safe to call from any thread.
int desktop_open(std::string_view path);

}  // namespace rt
