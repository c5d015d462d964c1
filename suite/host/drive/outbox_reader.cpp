/*
 * Finds and reads the mail messages left as files in a company's outbox. OutboxFolder resolves the
 * folder from the mail settings, OutboxMessages lists its files oldest first, and
 * ReadOutboxMessage parses one of them with GMime into plain strings. Those strings are copies, so
 * the result outlives the GMime objects, which are released on return.
 */
#include "suite/host/drive/outbox_reader.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/runtime/ini_file.h"
#include "platform/runtime/native_path.h"
#include "suite/vlx70/company_mail_settings.h"
#include "suite/vlx70/mail.h"
#include "suite/vlx70/mail_settings.h"

namespace host::drive {
namespace {

// A GLib object released when it goes.
template <typename T>
struct Owned {
  // Holds one reference and gives it up at the end of the scope; a copy would give up the same
  // reference twice, so keep these as locals.
  T* object;
  ~Owned() {
    if (object != nullptr) {
      g_object_unref(object);
    }
  }
};

std::string Addresses(InternetAddressList* list) {
  if (list == nullptr) {
    return {};
  }
  // The text belongs to the caller, so it is copied into a string before g_free.
  char* text = internet_address_list_to_string(list, nullptr, FALSE);
  std::string addresses = text == nullptr ? "" : text;
  g_free(text);
  return addresses;
}

// The first text part of a message's body (the body itself when it is one).
GMimeTextPart* TextPart(GMimeObject* part) {
  // Searches nested multiparts depth first, in message order. The part returned is borrowed from
  // the message and must not be released or used after it.
  if (part == nullptr) {
    return nullptr;
  }
  if (GMIME_IS_TEXT_PART(part)) {
    return GMIME_TEXT_PART(part);
  }
  if (GMIME_IS_MULTIPART(part)) {
    GMimeMultipart* parts = GMIME_MULTIPART(part);
    for (int i = 0; i < g_mime_multipart_get_count(parts); ++i) {
      if (GMimeTextPart* text = TextPart(g_mime_multipart_get_part(parts, i))) {
        return text;
      }
    }
  }
  return nullptr;
}

}  // namespace

std::filesystem::path OutboxFolder(const std::string& company) {
  const rt::IniFile company_file(rt::native_path(vlx::kCompanySettingsFile));
  const vlx::SettingReader reader = vlx::company_mail_settings(company, company_file);
  return vlx::load_mail_settings(company, reader, vlx::process_environment).settings.outbox;
}

std::vector<std::filesystem::path> OutboxMessages(const std::filesystem::path& folder) {
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".eml") {
      found.emplace_back(entry.last_write_time(error), entry.path());
    }
  }
  // Pairs compare by write time first, so the path decides between files with equal times.
  std::sort(found.begin(), found.end());
  std::vector<std::filesystem::path> files;
  for (auto& [when, path] : found) {
    files.push_back(std::move(path));
  }
  return files;
}

std::optional<ReadMessage> ReadOutboxMessage(const std::filesystem::path& file) {
  std::ifstream in{file, std::ios::binary};
  if (!in) {
    return std::nullopt;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  static std::once_flag started;
  // The library is set up once per process, at the first message read, even when several threads
  // get here together.
  std::call_once(started, [] { g_mime_init(); });
  Owned<GMimeStream> stream{g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size())};
  Owned<GMimeParser> parser{g_mime_parser_new_with_stream(stream.object)};
  Owned<GMimeMessage> message{g_mime_parser_construct_message(parser.object, nullptr)};
  if (message.object == nullptr) {
    return std::nullopt;
  }
  ReadMessage read;
  read.to = Addresses(g_mime_message_get_to(message.object));
  read.cc = Addresses(g_mime_message_get_cc(message.object));
  read.from = Addresses(g_mime_message_get_from(message.object));
  const char* subject = g_mime_message_get_subject(message.object);
  read.subject = subject == nullptr ? "" : subject;
  // A message without a text part is still returned, with an empty body.
  if (GMimeTextPart* text = TextPart(g_mime_message_get_mime_part(message.object))) {
    char* body = g_mime_text_part_get_text(text);
    read.body = body == nullptr ? "" : body;
    g_free(body);
  }
  return read;
}

}  // namespace host::drive
