#include "suite/vlx70/mail_encoding.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/text.h"
#include "platform/runtime/text_encoding.h"

namespace vlx {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool is_plain_header_text(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E) {
      return false;
    }
  }
  // A literal "=?" could be read as the start of an encoded word.
  return text.find("=?") == std::string_view::npos;
}

void append_hex(std::string& out, unsigned char c) {
  out.push_back('=');
  out.push_back(kHexDigits[c >> 4]);
  out.push_back(kHexDigits[c & 0x0F]);
}

void append_qp_line(std::string& out, std::string_view line) {
  constexpr std::size_t kMaxLine = 76;
  std::size_t column = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool last = i + 1 == line.size();
    std::string piece;
    // Blanks at the end of a line and a dot opening one are encoded: transports
    // strip the first and some servers treat the second specially.
    const bool literal = (c >= 33 && c <= 126 && c != '=' && !(c == '.' && column == 0)) ||
                         ((c == ' ' || c == '\t') && !last);
    if (literal) {
      piece.push_back(static_cast<char>(c));
    } else {
      append_hex(piece, c);
    }
    // Keep room for the soft break's "=" unless this is the line's last piece.
    const std::size_t limit = last ? kMaxLine : kMaxLine - 1;
    if (column + piece.size() > limit) {
      out += "=\r\n";
      column = 0;
      if (c == '.') {
        piece.clear();
        append_hex(piece, c);
      }
    }
    out += piece;
    column += piece.size();
  }
}

}  // namespace

std::string text_as_utf8(std::string_view bytes) {
  return rt::decode_text(bytes, rt::detect_encoding(bytes));
}

std::string with_crlf_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string base64(std::string_view bytes) {
  if (bytes.empty()) {
    return {};
  }
  static const bool ready = sodium_init() >= 0;
  if (!ready) {
    throw std::runtime_error("No se puede iniciar la biblioteca de codificación");
  }
  constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
  std::string out(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), kVariant);
  out.resize(out.size() - 1);  // the library's closing NUL
  return out;
}

std::string encode_header_text(std::string_view utf8, std::size_t header_name_length) {
  constexpr std::size_t kLineLength = 78;
  if (is_plain_header_text(utf8) && header_name_length + 2 + utf8.size() <= kLineLength) {
    return std::string(utf8);
  }
  // A word is "=?UTF-8?B?" + base64 + "?=": 12 characters and 4 for every 3 bytes.
  // Each line of them stays within 76 characters (RFC 2047), the first after the
  // header's name, the others after the folding blank.
  const auto chunk_bytes = [](std::size_t line_prefix) {
    const std::size_t word = std::min<std::size_t>(75, 76 - std::min<std::size_t>(line_prefix, 60));
    return (word - 12) / 4 * 3;
  };
  std::size_t max_chunk_bytes = chunk_bytes(header_name_length + 2);
  std::string out;
  std::size_t start = 0;
  while (start < utf8.size()) {
    std::size_t end = start;
    while (end < utf8.size()) {
      std::size_t length = rt::utf8_sequence_length(utf8, end);
      if (length == 0) {
        length = 1;
      }
      if (end + length - start > max_chunk_bytes) {
        break;
      }
      end += length;
    }
    if (!out.empty()) {
      out += "\r\n ";
    }
    out += "=?UTF-8?B?";
    out += base64(utf8.substr(start, end - start));
    out += "?=";
    start = end;
    max_chunk_bytes = chunk_bytes(1);
  }
  return out;
}

std::string quoted_printable(std::string_view crlf_text) {
  std::string out;
  out.reserve(crlf_text.size() + crlf_text.size() / 8);
  std::size_t start = 0;
  while (start <= crlf_text.size()) {
    const std::size_t end = crlf_text.find("\r\n", start);
    const std::size_t line_end = end == std::string_view::npos ? crlf_text.size() : end;
    append_qp_line(out, crlf_text.substr(start, line_end - start));
    if (end == std::string_view::npos) {
      break;
    }
    out += "\r\n";
    start = end + 2;
  }
  return out;
}

}  // namespace vlx
