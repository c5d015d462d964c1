#include "platform/runtime/text_encoding.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/runtime/text.h"

namespace rt {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// One conversion of glibc's iconv; the descriptor is closed with the object.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("No se puede convertir de ") + from + " a " + to);
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { ::iconv_close(cd_); }

  // Converts all of `in`; where a piece cannot be converted, `on_failure` is
  // appended instead and `skip(in, at)` bytes are passed over.
  std::string convert(std::string_view in, std::string_view on_failure,
                      std::size_t (*skip)(std::string_view, std::size_t)) {
    std::string out;
    char buffer[1024];
    char* source = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
      char* target = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t done = ::iconv(cd_, &source, &left, &target, &room);
      const int err = errno;
      out.append(buffer, static_cast<std::size_t>(target - buffer));
      if (done == static_cast<std::size_t>(-1) && err != E2BIG) {
        // EILSEQ, or EINVAL for a sequence cut at the end: replaced, and on.
        const std::size_t at = in.size() - left;
        const std::size_t length = std::min(left, skip(in, at));
        out += on_failure;
        source += length;
        left -= length;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::size_t one_byte(std::string_view, std::size_t) {
  return 1;
}

std::size_t one_character(std::string_view utf8, std::size_t at) {
  const std::size_t length = utf8_sequence_length(utf8, at);
  return length == 0 ? 1 : length;
}

// glibc takes the nearest letters from the locale in force, which differs from
// one machine to the next; C.UTF-8, built into glibc, gives the same anywhere.
class TransliterationLocale {
 public:
  TransliterationLocale() {
    static const locale_t fixed = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (fixed != locale_t{}) {
      previous_ = ::uselocale(fixed);
    }
  }
  TransliterationLocale(const TransliterationLocale&) = delete;
  TransliterationLocale& operator=(const TransliterationLocale&) = delete;
  ~TransliterationLocale() {
    if (previous_ != locale_t{}) {
      ::uselocale(previous_);
    }
  }

 private:
  locale_t previous_{};
};

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = utf8_sequence_length(bytes, i);
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

TextEncoding detect_encoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) {
    return TextEncoding::kUtf8WithMark;
  }
  return is_valid_utf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kWindows1252;
}

std::string decode_text(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8WithMark:
      if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
      }
      return std::string(bytes);
    case TextEncoding::kUtf8:
      return std::string(bytes);
    case TextEncoding::kWindows1252:
      break;
  }
  return Converter("UTF-8", "WINDOWS-1252").convert(bytes, kReplacement, one_byte);
}

EncodedText encode_text(std::string_view utf8, TextEncoding encoding) {
  if (encoding != TextEncoding::kWindows1252) {
    return {std::string(utf8), false};
  }
  EncodedText encoded;
  {
    const TransliterationLocale fixed;
    encoded.bytes = Converter("WINDOWS-1252//TRANSLIT", "UTF-8").convert(utf8, "?", one_character);
  }
  encoded.approximated = decode_text(encoded.bytes, TextEncoding::kWindows1252) != utf8;
  return encoded;
}

}  // namespace rt
