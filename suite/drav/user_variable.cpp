/*
 * Reads and writes named values in the VSV table through the thread's global VSV record, which
 * serves both as the search key and as the row buffer. Both functions save that record, try a
 * fetch by key and then take one of three paths: row found, row absent (insert it) or failure
 * (report it). The Try calls hand back a level, so an absent row is dealt with here before
 * anything reaches the handler.
 */
#include "suite/drav/user_variable.h"

#include "platform/data/errors.h"
#include "platform/runtime/text.h"
#include "suite/kd70/files.h"
#include "suite/kd70/records.h"

namespace drav {
namespace {

constexpr std::string_view kKey = "VSV:VSVLLAVE";

// Puts the thread's VSV record back as the caller left it.
class KeepRecord {
 public:
  KeepRecord() : saved_(kd70::VSV) {}
  ~KeepRecord() { kd70::VSV = saved_; }
  KeepRecord(const KeepRecord&) = delete;
  KeepRecord& operator=(const KeepRecord&) = delete;

 private:
  kd70::VsvRecord saved_;
};

}  // namespace

std::string LEERVSV(std::string_view name, int /*scope*/, std::string_view description,
                    std::string_view kind, std::string_view default_value) {
  const rt::Text<60> key{name};
  const rt::Text<255> fallback{default_value};
  if (key.empty()) {
    return fallback.str();
  }
  // Has to come before the first assignment to VSV. The returned strings are built before its
  // destructor runs, so they hold the fetched value and not the restored one.
  KeepRecord keep;
  data::FileManager& file = kd70::Access().VSV;
  kd70::VSV.NOMBRE = key;
  data::Level level = file.TryFetch(kKey);
  if (level == data::Level::kBenign) {
    return kd70::VSV.VALOR.str();
  }
  if (level == data::Level::kNotify) {
    // Clear goes first and the key is set again after it, so the new row is these four fields over
    // a cleared record.
    file.Clear();
    kd70::VSV.NOMBRE = key;
    kd70::VSV.DESCRIPCION = description;
    kd70::VSV.TIPO = kind;
    kd70::VSV.VALOR = fallback;
    level = file.TryInsert();
    if (level == data::Level::kBenign) {
      return fallback.str();
    }
    // Another thread or user created it first: theirs is the value.
    if (data::last_error().code == data::ErrorCode::kDuplicateKey) {
      kd70::VSV.NOMBRE = key;
      if (file.TryFetch(kKey) == data::Level::kBenign) {
        return kd70::VSV.VALOR.str();
      }
    }
  }
  file.Report(data::last_error(), data::Level::kFatal);
  return fallback.str();
}

bool WriteUserVariable(std::string_view name, std::string_view description, std::string_view kind,
                       std::string_view value) {
  const rt::Text<60> key{name};
  if (key.empty()) {
    return false;
  }
  KeepRecord keep;
  data::FileManager& file = kd70::Access().VSV;
  kd70::VSV.NOMBRE = key;
  data::Level level = file.TryFetch(kKey);
  if (level == data::Level::kBenign) {
    // On an existing row only VALOR changes; the description and kind passed in are ignored.
    kd70::VSV.VALOR = value;
    // Update tells the handler itself.
    return file.Update() == data::Level::kBenign;
  }
  if (level == data::Level::kNotify) {
    file.Clear();
    kd70::VSV.NOMBRE = key;
    kd70::VSV.DESCRIPCION = description;
    kd70::VSV.TIPO = kind;
    kd70::VSV.VALOR = value;
    level = file.TryInsert();
  }
  // Judges the insert; a first fetch that failed outright also falls through here to the report.
  if (level == data::Level::kBenign) {
    return true;
  }
  file.Report(data::last_error(), data::Level::kFatal);
  return false;
}

}  // namespace drav
