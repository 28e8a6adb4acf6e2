/*
 * Gives the result-action tests helpers for the clipboard, the shell opener, rows in the tested
 * window's list and the export file. ShellRecorder and SimulatedExportDisk each install
 * replacement calls in their constructors, keep the calls they replaced, and put those back in
 * their destructors. The replacements work on file-scope state (g_shell_targets, g_disk) that a
 * later instance clears or overwrites. ExportFileGuard moves any existing export file aside for
 * the test and moves it back afterwards.
 */
#include "tests/win/actions_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "actions/result_actions_win32.h"
#include "win32/file_replace_win32.h"
#include "win32/handles_win32.h"
#include "tests/win/window_test_support.h"

// Returns nullopt when the clipboard cannot be opened, lacks the format or cannot be locked.
// Otherwise it returns the whole block as GlobalSize reports it.
std::optional<std::string> clipboard_bytes(UINT format) {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::string> bytes;
  if (HANDLE data = GetClipboardData(format)) {
    if (const void* memory = GlobalLock(data)) {
      bytes = std::string(static_cast<const char*>(memory), GlobalSize(data));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return bytes;
}

std::optional<std::wstring> clipboard_wide_text() {
  const std::optional<std::string> bytes = clipboard_bytes(CF_UNICODETEXT);
  if (!bytes) return std::nullopt;
  // The division rounds down, so an odd trailing byte is dropped. Cutting at the first NUL removes
  // the terminator and anything after it; a 6-byte block holding "ab" and a NUL gives 3
  // characters, then "ab".
  std::wstring text(bytes->size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), bytes->data(), text.size() * sizeof(wchar_t));
  return text.substr(0, text.find(L'\0'));
}

void put_clipboard_marker(const wchar_t* marker) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  // The size counts the terminator: "mark" takes (4 + 1) * 2 = 10 bytes.
  const size_t size = (std::wcslen(marker) + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), marker, size);
  GlobalUnlock(block);
  // Once SetClipboardData accepts the block, the clipboard owns it, so it is freed here only when
  // refused.
  if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  CloseClipboard();
}

namespace {
// record_target carries no object of its own, so the targets go to this list, and targets() hands
// it out.
std::vector<std::wstring> g_shell_targets;
void record_target(const std::wstring& target) { g_shell_targets.push_back(target); }
}  // namespace

// The list is cleared after the opener is swapped, so each recorder sees only the targets handed
// over in its lifetime.
ShellRecorder::ShellRecorder() : previous_(replace_shell_opener(record_target)) { g_shell_targets.clear(); }
ShellRecorder::~ShellRecorder() { replace_shell_opener(previous_); }
const std::vector<std::wstring>& ShellRecorder::targets() const { return g_shell_targets; }

ResultHit make_test_hit(const Text& title, const Text& hash) {
  ResultHit hit;
  hit.cells[kColTitle] = title;
  hit.cells[kColSize] = "1.5 GB";
  hit.cells[kColDate] = "2024-01-02";
  hit.cells[kColPopularity] = "7";
  hit.cells[kColHash] = hash;
  hit.cells[kColLink] = "thunder://" + hash;
  hit.record = make_hit_record(title, hit.cells[kColDate], hit.cells[kColSize], hash);
  return hit;
}

void select_row(int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(control_handle(Control::ResultList), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&item));
}

// A row index of -1 applies the state to every row. With state 0 under the LVIS_SELECTED mask,
// this deselects all rows and leaves the focus where it is.
void clear_selection() {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  SendMessageW(control_handle(Control::ResultList), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
               reinterpret_cast<LPARAM>(&item));
}

void add_hits(std::initializer_list<Text> hashes) {
  std::vector<ResultHit> hits;
  // The title number is taken before the push, so the first hit is 片名1.
  for (const Text& hash : hashes) hits.push_back(make_test_hit("片名" + std::to_string(hits.size() + 1), hash));
  add_hits(hits);
}

void add_hits(const std::vector<ResultHit>& hits) {
  // Each hit goes in by its own call, as separate pages would. ASSERT_TRUE fails the test when the
  // list's item count has not reached the model's row count within 2000 ms.
  for (const ResultHit& hit : hits) newest_search_window().add_hits({hit});
  HWND list = control_handle(Control::ResultList);
  const int rows = tested_window().results.row_count();
  ASSERT_TRUE(pump_until([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == rows; }, 2000));
}

HWND find_popup_menu() { return shown_window_of_class(L"#32768"); }

// A stale aside copy is deleted first. Without that, when there is no export file to move, the
// destructor would move that old copy into place.
ExportFileGuard::ExportFileGuard() : path_(export_path()), aside_(path_ + L".aside-by-test") {
  DeleteFileW(aside_.c_str());
  MoveFileExW(path_.c_str(), aside_.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Clearing the attributes lets a read-only export file be deleted. RemoveDirectoryW covers a test
// that left a folder under that name. The leftovers go before the aside copy comes back.
ExportFileGuard::~ExportFileGuard() {
  SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path_.c_str());
  RemoveDirectoryW(path_.c_str());
  for (const std::wstring& leftover : leftovers()) DeleteFileW(leftover.c_str());
  MoveFileExW(aside_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The loop ends when ReadFile fails or reads 0 bytes at the end of the file. A failure part-way
// returns the bytes read so far.
std::optional<std::string> ExportFileGuard::contents() const {
  HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  UniqueHandle owner(file);
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  return bytes;
}

// CREATE_ALWAYS creates the file or empties an existing one. The result is true only when every
// byte was written.
bool ExportFileGuard::write(const std::string& bytes) const {
  HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  UniqueHandle owner(file);
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

std::vector<std::wstring> ExportFileGuard::leftovers() const {
  std::vector<std::wstring> found;
  // FindFirstFileW reports bare names, so the folder part of path_, up to and including its last
  // backslash, is put back in front of each name.
  const std::wstring folder = path_.substr(0, path_.find_last_of(L'\\') + 1);
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((path_ + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    const std::wstring full = folder + entry.cFileName;
    if (full != path_ && full != aside_) found.push_back(full);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

namespace {

struct DiskState {
  std::wstring path;
  bool takes_new_files = true;
  unsigned long long room = 0;
  bool mapped = false;
  // These are the file calls in effect before the hooks were installed, and the hooks forward to
  // them.
  FileCalls real{};
};
DiskState g_disk;

// What the files named like the export file hold together now.
unsigned long long bytes_on_disk() {
  // Every file whose name begins with the export path counts, an ExportFileGuard aside copy among
  // them.
  const std::wstring folder = g_disk.path.substr(0, g_disk.path.find_last_of(L'\\') + 1);
  unsigned long long total = 0;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((g_disk.path + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW((folder + entry.cFileName).c_str(), GetFileExInfoStandard, &data)) {
      total += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return total;
}

HANDLE simulated_create(const wchar_t* path, DWORD access, DWORD share, DWORD disposition) {
  // Only CREATE_NEW is refused; opening or overwriting an existing file goes through.
  if (!g_disk.takes_new_files && disposition == CREATE_NEW) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return g_disk.real.create(path, access, share, disposition);
}

BOOL simulated_write(HANDLE file, const void* bytes, DWORD count, DWORD* written) {
  LARGE_INTEGER at{}, size{};
  // When the position or size cannot be read, the write goes through unlimited.
  if (!SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT) || !GetFileSizeEx(file, &size)) {
    return g_disk.real.write(file, bytes, count, written);
  }
  const unsigned long long end = static_cast<unsigned long long>(at.QuadPart) + count;
  // Only bytes past the current end count against the room. Writing 50 bytes at offset 100 of a
  // 120-byte file grows it by 30.
  const unsigned long long growth = end > static_cast<unsigned long long>(size.QuadPart) ? end - size.QuadPart : 0;
  const unsigned long long used = bytes_on_disk();
  const unsigned long long free = g_disk.room > used ? g_disk.room - used : 0;
  if (growth <= free) return g_disk.real.write(file, bytes, count, written);
  const unsigned long long too_much = growth - free;
  // Continuing that example with room 1000 and 990 used: free is 10 and too_much is 20, so 30
  // bytes are written. The call then fails with ERROR_DISK_FULL, and written reports the 30.
  const DWORD fits = too_much < count ? static_cast<DWORD>(count - too_much) : 0;
  *written = 0;
  if (fits > 0) g_disk.real.write(file, bytes, fits, written);
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// A file that another program maps cannot be made shorter.
BOOL simulated_set_end(HANDLE file) {
  LARGE_INTEGER at{}, size{};
  // Only a cut below the current size is refused; setting the end at or past it goes through.
  if (g_disk.mapped && SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT) && GetFileSizeEx(file, &size) &&
      at.QuadPart < size.QuadPart) {
    SetLastError(ERROR_USER_MAPPED_FILE);
    return FALSE;
  }
  return g_disk.real.set_end(file);
}

}  // namespace

SimulatedExportDisk::SimulatedExportDisk(const std::wstring& path, bool takes_new_files, unsigned long long room_bytes,
                                         bool mapped)
    : previous_(replace_file_calls(FileCalls{simulated_create, simulated_write, simulated_set_end})) {
  // g_disk keeps previous_ as the real calls, so the hooks reach whatever calls were installed
  // before this disk.
  g_disk = DiskState{path, takes_new_files, room_bytes, mapped, previous_};
}

SimulatedExportDisk::~SimulatedExportDisk() { replace_file_calls(previous_); }
