#include "app/keyword_history_win32.h"

#include <memory>
#include <optional>
#include <string>

#include "search/keyword_history.h"
#include "win32/edit_suggestions_win32.h"
#include "win32/file_replace_win32.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

KeywordHistory g_history(kDefaultHistoryKeep);
std::wstring g_path;  // empty: the list is kept for the run alone
EditSuggestions g_suggestions;

// At most the reader's limit of the file: a huge file costs no more at
// start-up than one of the size the program writes.
std::optional<std::string> read_file_start(const std::wstring& path) {
  HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
  UniqueHandle file(opened);
  std::string bytes(kMostHistoryFileBytes + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &read, nullptr)) {
      return std::nullopt;
    }
    if (read == 0) break;
    got += read;
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

std::wstring keyword_history_path() { return program_file_path(to_wide("搜索记录.txt")); }

void load_keyword_history(const SearchSettings& settings, const std::wstring& path) {
  g_path = path;
  if (settings.history_keep <= 0) {
    g_history = KeywordHistory(0);
    if (!path.empty()) DeleteFileW(path.c_str());
    return;
  }
  const std::optional<std::string> bytes = path.empty() ? std::nullopt : read_file_start(path);
  g_history = KeywordHistory(settings.history_keep,
                             bytes ? read_keyword_history(*bytes, settings.history_keep) : std::vector<Text>());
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
