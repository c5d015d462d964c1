// The module-wide variables a host may read through the export table, for
// scripted checks of what the windows leave there.
#include <cstdio>
#include <string>

#include "zorva/module/exports.h"
#include "zorva/module/module_objects.h"

namespace zorva {
namespace {

unsigned long Written(const std::string& value, char* buffer, unsigned long size) {
  if (size > 0) {
    std::snprintf(buffer, size, "%s", value.c_str());
  }
  return value.size();
}

unsigned long ReadDocumentPath(char* buffer, unsigned long size) {
  return Written(DocumentPath.str(), buffer, size);
}

unsigned long ReadMessageFileName(char* buffer, unsigned long size) {
  return Written(MessageFileName.str(), buffer, size);
}

unsigned long ReadDocumentToOpen(char* buffer, unsigned long size) {
  return Written(DocumentToOpen.str(), buffer, size);
}

unsigned long ReadOpenedFromReviewer(char* buffer, unsigned long size) {
  return Written(std::to_string(OpenedFromReviewer.load()), buffer, size);
}

// The table keeps every function as zorva_export_function; a host casts these
// back to zorva_read_function before calling them.
const ExportRegistration kDocumentPath{"ZORVA:DocumentPath", ZORVA_EXPORT_VARIABLE,
                                       reinterpret_cast<zorva_export_function>(&ReadDocumentPath)};
const ExportRegistration kMessageFileName{
    "ZORVA:MessageFileName", ZORVA_EXPORT_VARIABLE,
    reinterpret_cast<zorva_export_function>(&ReadMessageFileName)};
const ExportRegistration kDocumentToOpen{
    "ZORVA:DocumentToOpen", ZORVA_EXPORT_VARIABLE,
    reinterpret_cast<zorva_export_function>(&ReadDocumentToOpen)};
const ExportRegistration kOpenedFromReviewer{
    "ZORVA:OpenedFromReviewer", ZORVA_EXPORT_VARIABLE,
    reinterpret_cast<zorva_export_function>(&ReadOpenedFromReviewer)};

}  // namespace
}  // namespace zorva
