#include "app/keyword_history_win32.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "search/keyword_history.h"
#include "win32/edit_suggestions_win32.h"
#include "win32/file_read_win32.h"
#include "win32/file_replace_win32.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

KeywordHistory g_history(kDefaultHistoryKeep);
std::wstring g_path;  // empty: the list is kept for the run alone
HistoryFileUse g_file_use = HistoryFileUse::kLeave;
EditSuggestions g_suggestions;

HistoryFileState file_state(const FileRead& read) {
  switch (read.status) {
    case FileRead::Status::kRead:
      return HistoryFileState::kRead;
    case FileRead::Status::kMissing:
      return HistoryFileState::kMissing;
    case FileRead::Status::kCannotOpen:
    case FileRead::Status::kCannotRead:
    case FileRead::Status::kTooBig:
      break;
  }
  return HistoryFileState::kUnreadable;
}

// The suggestions offer the list as it is now. Memory that runs out leaves
// them as they were.
void offer_keywords() {
  try {
    std::vector<std::wstring> texts;
    texts.reserve(g_history.keywords().size());
    for (const Text& keyword : g_history.keywords()) texts.push_back(to_wide(keyword));
    g_suggestions.set_texts(std::move(texts));
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

std::wstring keyword_history_path() { return program_file_path(to_wide("搜索记录.txt")); }

void load_keyword_history(const SearchSettings& settings, const std::wstring& path) {
  g_path = path;
  // At most the reader's limit of the file: a huge file costs no more at
  // start-up than one of the size the program writes.
  const FileRead read = path.empty() || settings.history_keep <= 0 ? FileRead()
                                                                     : read_file_start(path, kMostHistoryFileBytes + 1);
  KeywordHistoryStart start = start_keyword_history(settings.history_keep, file_state(read), read.bytes);
  g_history = std::move(start.history);
  g_file_use = start.file;
  if (g_file_use == HistoryFileUse::kRemove && !path.empty()) DeleteFileW(path.c_str());
  offer_keywords();
}

void remember_keyword(const Text& keyword) {
  // Memory that runs out leaves the list, the suggestions or the file as
  // they were: the search went ahead all the same.
  try {
    if (!g_history.add(keyword)) return;
    offer_keywords();
    // Told nowhere: a folder that cannot be written keeps the list for this run.
    if (g_file_use == HistoryFileUse::kReplace && !g_path.empty()) {
      replace_file_contents(g_path, keyword_history_file_bytes(g_history.keywords()));
    }
  } catch (const std::bad_alloc&) {
  }
}

const std::vector<Text>& remembered_keywords() { return g_history.keywords(); }

void attach_keyword_suggestions(HWND box) { g_suggestions.attach(box); }

void detach_keyword_suggestions() { g_suggestions.detach(); }

bool keyword_suggestions_shown() { return g_suggestions.dropped_down(); }
