#include "app/keyword_history_win32.h"

#include <memory>
#include <optional>
#include <string>

#include "search/keyword_history.h"
#include "win32/edit_suggestions_win32.h"
#include "win32/file_read_win32.h"
#include "win32/file_replace_win32.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

KeywordHistory g_history(kDefaultHistoryKeep);
std::wstring g_path;  // empty: the list is kept for the run alone
EditSuggestions g_suggestions;

}  // namespace

std::wstring keyword_history_path() { return program_file_path(to_wide("搜索记录.txt")); }

void load_keyword_history(const SearchSettings& settings, const std::wstring& path) {
  g_path = path;
  if (settings.history_keep <= 0) {
    g_history = KeywordHistory(0);
    if (!path.empty()) DeleteFileW(path.c_str());
    return;
  }
  // At most the reader's limit of the file: a huge file costs no more at
  // start-up than one of the size the program writes.
  const FileRead read = path.empty() ? FileRead() : read_file_start(path, kMostHistoryFileBytes + 1);
  g_history = KeywordHistory(settings.history_keep, read.status == FileRead::Status::kRead
                                                        ? read_keyword_history(read.bytes, settings.history_keep)
                                                        : std::vector<Text>());
}

void remember_keyword(const Text& keyword) {
  if (!g_history.add(keyword)) return;
  g_suggestions.texts_changed();
  // Told nowhere: a folder that cannot be written keeps the list for this run.
  if (!g_path.empty()) replace_file_contents(g_path, keyword_history_file_bytes(g_history.keywords()));
}

const std::vector<Text>& remembered_keywords() { return g_history.keywords(); }

void attach_keyword_suggestions(HWND box) {
  g_suggestions.attach(box, [] {
    std::vector<std::wstring> texts;
    texts.reserve(g_history.keywords().size());
    for (const Text& keyword : g_history.keywords()) texts.push_back(to_wide(keyword));
    return texts;
  });
}

void detach_keyword_suggestions() { g_suggestions.detach(); }

bool keyword_suggestions_shown() { return g_suggestions.dropped_down(); }
