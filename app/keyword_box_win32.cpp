#include "app/keyword_box_win32.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "win32/file_read_win32.h"
#include "win32/file_replace_win32.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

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

}  // namespace

std::wstring keyword_history_path() { return program_file_path(to_wide("搜索记录.txt")); }

KeywordBox::KeywordBox() : history_(kDefaultHistoryKeep) {}

void KeywordBox::load(const SearchSettings& settings, const std::wstring& path) {
  path_ = path;
  // At most the reader's limit of the file: a huge file costs no more at
  // start-up than one of the size the program writes.
  const FileRead read = path.empty() || settings.history_keep <= 0 ? FileRead()
                                                                     : read_file_start(path, kMostHistoryFileBytes + 1);
  KeywordHistoryStart start = start_keyword_history(settings.history_keep, file_state(read), read.bytes);
  history_ = std::move(start.history);
  file_use_ = start.file;
  if (file_use_ == HistoryFileUse::kRemove && !path.empty()) DeleteFileW(path.c_str());
  offer_keywords();
}

void KeywordBox::remember(const Text& keyword) {
  // Memory that runs out leaves the list, the suggestions or the file as
  // they were: the search went ahead all the same.
  try {
    if (!history_.add(keyword)) return;
    offer_keywords();
    // Told nowhere: a folder that cannot be written keeps the list for this run.
    if (file_use_ == HistoryFileUse::kReplace && !path_.empty()) {
      replace_file_contents(path_, keyword_history_file_bytes(history_.keywords()));
    }
  } catch (const std::bad_alloc&) {
  }
}

// The suggestions offer the list as it is now. Memory that runs out leaves
// them as they were.
void KeywordBox::offer_keywords() {
  try {
    std::vector<std::wstring> texts;
    texts.reserve(history_.keywords().size());
    for (const Text& keyword : history_.keywords()) texts.push_back(to_wide(keyword));
    suggestions_.set_texts(std::move(texts));
  } catch (const std::bad_alloc&) {
  }
}
