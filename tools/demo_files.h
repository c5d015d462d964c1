#pragma once

#include <filesystem>
#include <string>

namespace admin {

// The assignment e-mail's body template, where the demo's "Zorva:Message"
// names it (relative to the data folder the host works in).
inline constexpr const char* kDemoBodyTemplate = "DOCTOS/Zorva_Asignacion.txt";

// Puts the files the demo desk works with into `data_folder` (the host's):
// the documents folder and the assignment e-mail's body template, in the
// desk's form (Windows-1252 is not needed: the text is plain, lines end in
// CR LF). A template already there is the desk's own and stays as it is.
// False with `message` when the folder or the file cannot be written.
bool InstallDemoFiles(const std::filesystem::path& data_folder, std::string& message);

}  // namespace admin
