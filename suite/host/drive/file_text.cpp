/*
 * Converts between the bytes of a text file and its lines, and describes those bytes for scripts.
 * Writing goes through FileBytes, which joins the lines and then encodes them in the format
 * ChooseFormat filled in; reading goes through TextLines, which converts to UTF-8 before it
 * splits. The other functions name the encoding and line ends found, or turn bytes into hex digits
 * and back, and none of them keeps state between calls.
 */
#include "suite/host/drive/file_text.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

#include "platform/runtime/text_encoding.h"
#include "suite/vlx70/mail_encoding.h"

namespace host::drive {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// UTF-8 text in Windows-1252, through the C library's converter.
std::optional<std::string> ToWindows1252(const std::string& text) {
  iconv_t convert = iconv_open("WINDOWS-1252", "UTF-8");
  if (convert == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  // Windows-1252 takes one byte per character and UTF-8 at least one, so the input's size is room
  // enough; the unused tail is cut off below.
  std::string out(text.size(), '\0');
  char* in_at = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(convert, &in_at, &in_left, &out_at, &out_left);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

// Each word sets one field and leaves the other alone, so two calls can choose line end and
// encoding in either order.
bool ChooseFormat(std::string_view word, LineFormat& format) {
  if (word == "crlf" || word == "lf" || word == "cr") {
    format.line_end = word == "crlf" ? "\r\n" : word == "lf" ? "\n" : "\r";
    return true;
  }
  if (word == "utf-8" || word == "utf-8-bom" || word == "windows-1252") {
    format.encoding = std::string{word};
    return true;
  }
  return false;
}

std::optional<std::string> FileBytes(const std::vector<std::string>& lines,
                                     const LineFormat& format, std::string& why) {
  std::string text;
  for (const std::string& line : lines) {
    // The last line gets its end too: "a" and "b" with "\r\n" give "a\r\nb\r\n", while no lines
    // give no text.
    text += line + format.line_end;
  }
  if (format.encoding == "utf-8-bom") {
    return std::string{kByteOrderMark} + text;
  }
  if (format.encoding == "windows-1252") {
    std::optional<std::string> converted = ToWindows1252(text);
    if (!converted) {
      why = "the text has characters Windows-1252 cannot hold";
    }
    return converted;
  }
  return text;
}

std::vector<std::string> TextLines(std::string_view bytes) {
  const std::string text = vlx::text_as_utf8(bytes);
  std::vector<std::string> lines;
  std::string line;
  // Tells an unfinished last line from nothing after the last line end: "a\n\nb" gives "a", "" and
  // "b", but "a\n" gives just "a".
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      lines.push_back(std::move(line));
      line.clear();
      open = false;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) {
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string EncodingOf(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    return "utf-8-bom";
  }
  bool ascii = true;
  for (const char c : bytes) {
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  // Tested before UTF-8, because plain ASCII is valid UTF-8 as well; empty input also ends here.
  if (ascii) {
    return "ascii";
  }
  return rt::is_valid_utf8(bytes) ? "utf-8" : "windows-1252";
}

std::string LineEndsOf(std::string_view bytes) {
  std::string seen;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string end;
    if (bytes[i] == '\r') {
      // A CR LF pair counts as one end, so its LF is skipped and not seen as a second kind.
      end = i + 1 < bytes.size() && bytes[i + 1] == '\n' ? "crlf" : "cr";
      i += end == "crlf" ? 1 : 0;
    } else if (bytes[i] == '\n') {
      end = "lf";
    } else {
      continue;
    }
    if (!seen.empty() && seen != end) {
      return "mixed";
    }
    seen = end;
  }
  return seen.empty() ? "none" : seen;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    text += (text.empty() ? "" : " ");
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

std::optional<std::string> FromHex(std::string_view digits) {
  std::string packed;
  for (const char c : digits) {
    if (c == ' ') {
      continue;
    }
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
      return std::nullopt;
    }
    packed += c;
  }
  // Blanks are gone before pairing, so "4 86f" reads as 48 6f; an odd count leaves half a byte and
  // is refused. Empty input gives empty bytes, not a failure.
  if (packed.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  for (std::size_t i = 0; i < packed.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(packed.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += (i == 0 ? "" : "|") + lines[i];
  }
  return text;
}

}  // namespace host::drive
