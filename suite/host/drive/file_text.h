#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::drive {

// How `file-content` writes a file's lines.
struct LineFormat {
  std::string line_end = "\n";     // "\r\n", "\n" or "\r"
  std::string encoding = "utf-8";  // "utf-8", "utf-8-bom" or "windows-1252"
};

// The words that choose a line end ("crlf", "lf", "cr") or an encoding
// ("utf-8", "utf-8-bom", "windows-1252"); false for any other word.
bool ChooseFormat(std::string_view word, LineFormat& format);

// The bytes of a file holding those lines (UTF-8 texts) in that format;
// nothing, with `why` set, when a text has no Windows-1252 form.
std::optional<std::string> FileBytes(const std::vector<std::string>& lines,
                                     const LineFormat& format, std::string& why);

// A file's text as lines: read as UTF-8 (a byte-order mark dropped), else as
// Windows-1252, split at CR LF, CR or LF; a last line end ends the last line.
std::vector<std::string> TextLines(std::string_view bytes);

// "ascii", "utf-8-bom", "utf-8" or "windows-1252": what the bytes read as.
std::string EncodingOf(std::string_view bytes);

// "crlf", "lf" or "cr" when every line ends so, "mixed" when they differ,
// "none" without line ends.
std::string LineEndsOf(std::string_view bytes);

// Bytes as two hex digits each, separated by blanks ("48 6f 6c 61 0d 0a").
std::string Hex(std::string_view bytes);
// The bytes such digits stand for (blanks anywhere are ignored); nothing when
// they are not pairs of hex digits.
std::optional<std::string> FromHex(std::string_view digits);

// Lines joined with "|", as scripts write them.
std::string JoinedLines(const std::vector<std::string>& lines);

}  // namespace host::drive
