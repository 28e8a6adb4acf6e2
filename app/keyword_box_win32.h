#pragma once
// The keyword box's memory: the keywords it remembers (history/keyword_history.h),
// kept in 搜索记录.txt beside the program, and the suggestions under the box
// made from them. On the window's thread.
#include <windows.h>

#include <string>
#include <vector>

#include "history/keyword_history.h"
#include "search/settings/site.h"
#include "text/text.h"
#include "win32/edit_suggestions_win32.h"

// The file's path: beside the program.
std::wstring keyword_history_path();

class KeywordBox {
public:
  // Until load() runs, the list is kept for the run alone.
  KeywordBox();

  // Reads the file at `path` at start-up into the list, keeping
  // `settings.history_keep`, and keeps the list there from then on; with
  // keep=0 the list stays empty and the file is removed. A file that is
  // missing or cannot be read gives an empty list, without a message; one that
  // is there but cannot be read is left as it is for the whole run, the list
  // kept for the run alone.
  void load(const SearchSettings& settings, const std::wstring& path);

  // A search ran for `keyword`: it goes first in the list, and the file is
  // replaced whole with the list. A folder that cannot be written keeps the
  // list for this run alone, without a message.
  void remember(const Text& keyword);

  // The list, newest first.
  const std::vector<Text>& keywords() const { return history_.keywords(); }

  // The suggestions, made from the list, under the keyword box `box`.
  void attach_suggestions(HWND box) { suggestions_.attach(box); }
  void detach_suggestions() { suggestions_.detach(); }
  // Whether the suggestions show under the box: Esc then closes them alone.
  bool suggestions_shown() const { return suggestions_.dropped_down(); }

private:
  void offer_keywords();

  KeywordHistory history_;
  std::wstring path_;  // empty: the list is kept for the run alone
  HistoryFileUse file_use_ = HistoryFileUse::kLeave;
  EditSuggestions suggestions_;
};
