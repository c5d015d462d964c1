#pragma once

#include <string>
#include <string_view>

namespace vlx {

// Text read from a file as UTF-8, by the rule that every reader and writer of the
// desk's files follows (rt::detect_encoding): UTF-8 stays as it is (a leading
// byte-order mark dropped), anything else is read as Windows-1252.
std::string text_as_utf8(std::string_view bytes);

// Every line ending (CR LF, LF or a lone CR) as CR LF, the form mail requires.
std::string with_crlf_lines(std::string_view text);

// Standard base64 with padding, no line breaks.
std::string base64(std::string_view bytes);

// A header value: printable ASCII that fits on the header's line (after a name of
// `header_name_length` characters and ": ") stays as it is; anything else becomes
// RFC 2047 encoded words of UTF-8 (base64), each at most 75 characters, never
// splitting a character, joined by folding white space.
std::string encode_header_text(std::string_view utf8, std::size_t header_name_length = 0);

// Quoted-printable body for CR LF lines, lines of at most 76 characters with soft
// breaks.
std::string quoted_printable(std::string_view crlf_text);

}  // namespace vlx
