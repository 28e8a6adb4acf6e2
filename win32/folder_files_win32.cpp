/*
 * Lists a folder's files by the pattern folder\*extension. Folders and hidden or system entries
 * are dropped, and each name is checked again against the extension, because the pattern can also
 * match a file through its short name.
 */
#include "win32/folder_files_win32.h"

#include <windows.h>

#include "win32/handles_win32.h"

namespace {

bool ends_with_ignoring_case(const std::wstring& name, const std::wstring& extension) {
  // A name must have at least one character before the extension: a file named just ".ini" is left
  // out.
  if (name.size() <= extension.size()) return false;
  return CompareStringOrdinal(name.c_str() + name.size() - extension.size(), static_cast<int>(extension.size()),
                              extension.c_str(), static_cast<int>(extension.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::vector<std::wstring> files_in_folder(const std::wstring& folder, const std::wstring& extension) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = folder + L"\\*" + extension;
  HANDLE first = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  // A missing folder, or one with no match, gives an empty list.
  if (first == INVALID_HANDLE_VALUE) return names;
  UniqueFind find(first);
  do {
    const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((found.dwFileAttributes & skipped) != 0) continue;
    // Catches "a.inix", which the pattern matched only through its short name.
    if (!ends_with_ignoring_case(found.cFileName, extension)) continue;
    names.push_back(found.cFileName);
  } while (FindNextFileW(find.get(), &found));
  return names;
}
