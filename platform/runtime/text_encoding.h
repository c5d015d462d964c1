#pragma once

#include <string>
#include <string_view>

namespace rt {

// The encodings the desk's text files come in.
enum class TextEncoding {
  kUtf8,
  kUtf8WithMark,  // UTF-8 that starts with a byte-order mark
  kWindows1252,   // the code page the desk's older files were written in
};

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool is_valid_utf8(std::string_view bytes);

// How a file's bytes are read, one rule for whoever reads or rewrites them: a
// leading byte-order mark means UTF-8 with its mark; bytes that are all valid
// UTF-8 are UTF-8; anything else is Windows-1252.
TextEncoding detect_encoding(std::string_view bytes);

// The bytes as UTF-8 text, a leading mark dropped. The five bytes Windows-1252
// leaves undefined read as U+FFFD.
std::string decode_text(std::string_view bytes, TextEncoding encoding);

struct EncodedText {
  std::string bytes;
  // True when the encoding could not hold every character as it is.
  bool approximated = false;
};

// UTF-8 text in `encoding`, without a mark (a mark belongs to a file's start,
// not to a text put into it). In Windows-1252 a character the code page lacks
// becomes its nearest letters ("Ł" as "L", "ř" as "r"), or "?" when it has
// none, the same on every machine whatever its locale.
EncodedText encode_text(std::string_view utf8, TextEncoding encoding);

}  // namespace rt
