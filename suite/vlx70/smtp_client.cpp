/*
 * Delivers one message to an SMTP server with libcurl. It refuses a login that would travel
 * unencrypted, builds the recipient list and options, then runs the whole exchange in one blocking
 * call that pulls the message text through a callback. The result says whether the server took it,
 * or gives an error text and the last reply code, which tells callers a final refusal from a
 * passing fault.
 */
#include "suite/vlx70/smtp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace vlx {
namespace {

// libcurl's global set-up must be finished before a handle is used; call_once makes other threads
// wait for it.
void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Reader {
  std::string_view rest;
};

// libcurl calls this repeatedly, and 0 marks the end of the message. With 100 bytes left and room
// for 64 it returns 64, then 36, then 0.
size_t read_message(char* buffer, size_t size, size_t count, void* user) {
  auto* reader = static_cast<Reader*>(user);
  const size_t n = std::min(size * count, reader->rest.size());
  std::memcpy(buffer, reader->rest.data(), n);
  reader->rest.remove_prefix(n);
  return n;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool is_loopback(std::string_view host) {
  return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

std::string bracketed(std::string_view address) {
  return "<" + std::string(address) + ">";
}

}  // namespace

SmtpResult smtp_deliver(const MailSettings& settings, std::string_view envelope_from,
                        const std::vector<std::string>& recipients, std::string_view message) {
  global_init_once();
  SmtpResult result;
  // A password crosses the network only inside TLS; the loopback never leaves
  // this machine.
  if (!settings.user.empty() && settings.security == SmtpSecurity::kNone &&
      !is_loopback(settings.host)) {
    result.error = "El servidor de correo " + settings.host +
                   " pide usuario y clave pero no usa TLS (SeguridadSMTP): no se envía la clave "
                   "sin cifrar";
    return result;
  }
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = "No se pudo preparar el envío de correo";
    return result;
  }
  std::unique_ptr<curl_slist, ListDeleter> rcpt;
  for (const auto& recipient : recipients) {
    // On failure the append returns null and leaves the old list intact, still owned by `rcpt`.
    curl_slist* grown = curl_slist_append(rcpt.get(), bracketed(recipient).c_str());
    if (grown == nullptr) {
      result.error = "No se pudo preparar el envío de correo";
      return result;
    }
    // Appending to a list returns the same head, so ownership is given up first; reset() alone
    // would free the list it is about to hold.
    rcpt.release();
    rcpt.reset(grown);
  }
  // "smtps" speaks TLS from the first byte, while "smtp" starts plain and is upgraded by the
  // USE_SSL option below.
  const std::string scheme = settings.security == SmtpSecurity::kImplicitTls ? "smtps" : "smtp";
  const std::string url = scheme + "://" + settings.host + ":" + std::to_string(settings.port);
  const std::string from = bracketed(envelope_from);
  // libcurl keeps only pointers to the reader, the error buffer and the recipient list, so all
  // three must outlive the transfer.
  Reader reader{message};
  char error_text[CURL_ERROR_SIZE] = {};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, read_message);
  curl_easy_setopt(c, CURLOPT_READDATA, &reader);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  // Procedure threads must not receive the library's timeout signals.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Connecting gets at most 15 seconds of the total: with 30 it may use 15, with 10 it may use 10.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(settings.timeout_seconds, 15L));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, settings.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  const std::string ca_file = settings.ca_file.string();
  if (settings.security != SmtpSecurity::kNone) {
    // Makes the transfer fail when TLS cannot be set up, instead of going on in clear text.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!ca_file.empty()) {
      curl_easy_setopt(c, CURLOPT_CAINFO, ca_file.c_str());
    }
  }
  if (!settings.user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, settings.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, settings.password.reveal().c_str());
  }

  const CURLcode code = curl_easy_perform(c);
  // By default libcurl fails when a recipient is refused, so success covers the whole list.
  if (code == CURLE_OK) {
    result.delivered = true;
    return result;
  }
  long reply = 0;
  // Stays 0 when the server never answered, for example when the connection failed.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
  result.error = "No se pudo enviar el correo por " + settings.host + ":" +
                 std::to_string(settings.port) + ": " + curl_easy_strerror(code);
  // The buffer is empty when libcurl has no detail beyond the general text.
  if (error_text[0] != '\0') {
    result.error += " (" + std::string(error_text) + ")";
  }
  result.reply_code = reply;
  if (reply != 0) {
    result.error += ", respuesta del servidor " + std::to_string(reply);
  }
  return result;
}

}  // namespace vlx
