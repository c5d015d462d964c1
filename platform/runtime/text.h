#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// UTF-8 helpers. Lengths and cuts count characters (code points), never bytes.
std::size_t char_count(std::string_view utf8);
// The first `chars` characters; never splits a character.
std::string_view cut(std::string_view utf8, std::size_t chars);
// Without trailing blanks (spaces; the desk's texts are blank-padded).
std::string_view clip(std::string_view text);
// Upper case for ASCII and the accented letters of Spanish and Latin-1.
std::string upper(std::string_view utf8);
// Length of the well-formed UTF-8 sequence starting at byte `at`, or 0 when the
// bytes there are not one (overlong forms, surrogates, values above U+10FFFF and
// sequences cut short included).
std::size_t utf8_sequence_length(std::string_view utf8, std::size_t at);
// True when `text` is empty or only blanks.
bool is_blank(std::string_view text);
// Without spaces and tabs at either end.
std::string_view trim(std::string_view text);

// A text field of at most N characters, kept without trailing blanks, as a
// blank-padded field of N behaves when compared or clipped.
template <std::size_t N>
class Text {
 public:
  static constexpr std::size_t kWidth = N;

  Text() = default;
  Text(std::string_view value) { assign(value); }    // NOLINT: texts convert freely
  Text(const char* value) { assign(value); }         // NOLINT
  Text(const std::string& value) { assign(value); }  // NOLINT

  Text& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  Text& operator=(const char* value) {
    assign(value);
    return *this;
  }
  Text& operator=(const std::string& value) {
    assign(value);
    return *this;
  }

  const std::string& str() const { return value_; }
  operator std::string_view() const { return value_; }  // NOLINT
  bool empty() const { return value_.empty(); }
  void clear() { value_.clear(); }

  friend bool operator==(const Text& a, const Text& b) { return a.value_ == b.value_; }
  friend bool operator==(const Text& a, std::string_view b) { return a.value_ == clip(b); }
  friend bool operator==(const Text& a, const char* b) { return a == std::string_view{b}; }
  friend bool operator==(const Text& a, const std::string& b) { return a == std::string_view{b}; }
  friend auto operator<=>(const Text& a, const Text& b) { return a.value_ <=> b.value_; }

 private:
  // Into the storage the text already has: a record buffer filled row
  // after row allocates only when a value outgrows it.
  void assign(std::string_view value) { value_.assign(clip(cut(value, N))); }

  std::string value_;
};

}  // namespace rt
