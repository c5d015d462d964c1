#pragma once

#include <atomic>
#include <string_view>

namespace appkit {

// Matches a typed query against a text, as the search boxes of the suite do:
// every word of the query must occur in the text. The result is a score from
// 0 (no match) to 100 (the text is the query itself). One object serves every
// procedure thread: options are atomics so a late SetOption never races a match.
class FuzzyClass {
 public:
  enum Option : int {
    kIgnoreCase = 1,  // compare upper-cased texts
    kWholeWords = 2,  // a query word matches only a whole word of the text
  };

  void Init();
  void Kill();
  void SetOption(int option, int value);
  int GetOption(int option) const;

  int Match(std::string_view text, std::string_view query) const;

 private:
  std::atomic<bool> ignore_case_{false};
  std::atomic<bool> whole_words_{false};
};

}  // namespace appkit
