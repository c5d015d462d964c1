// expect help: which help page the windows asked the screen for.
#include "suite/host/drive/runner.h"

namespace host::drive {

// The latest page asked for since the previous expect help; a page asked for
// before that one does not count again.
Runner::Outcome Runner::ExpectHelp(const Command& c) {
  const std::string& page = c.args[1].text;
  const std::vector<rt::HelpRequested> asked = driver_.help_requests();
  if (asked.size() == help_checked_) {
    return "expected the help page \"" + page + "\"\nfound:    no help page was asked for" +
           (help_checked_ == 0 ? "" : " since the last expect help");
  }
  help_checked_ = asked.size();
  const std::string& found = asked.back().page;
  return found == page ? Outcome{} : Mismatch(page, found);
}

}  // namespace host::drive
