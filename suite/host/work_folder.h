#pragma once

#include <filesystem>
#include <string>

namespace host {

// The folder the desktop host works in: the folder of the default database
// ($XDG_DATA_HOME/zorva, or ~/.local/share/zorva). The module's settings
// files, the documents folder DOCTOS and the mail outbox live there.
std::filesystem::path WorkFolder();

// Makes `folder` when it is missing, puts into its DOCTOS/ each template of
// `data`/templates/ that it does not hold yet (the assignment e-mail's body
// among them; a file already there is the desk's own and stays), and makes
// it the process's current folder. False, with `error` set, when the folder
// cannot be made or entered; a template that cannot be copied is no failure.
bool EnterWorkFolder(const std::filesystem::path& folder, const std::filesystem::path& data,
                     std::string& error);

}  // namespace host
