#include "win32/file_replace_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "win32/grow_buffer.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

// The executable's full path, however long it is.
std::wstring module_path() {
  const auto path = read_into_growing_buffer<std::wstring>(MAX_PATH, 65536, [](std::wstring& buffer) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return BufferTry::failed();
    if (length < buffer.size()) return BufferTry::fits(length);
    return BufferTry::too_small();
  });
  return path.value_or(std::wstring());
}

// Other programs may keep the file open while sharing it, as editors and
// viewers do; only one that holds it without sharing writing keeps us out.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE create_file(const wchar_t* path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL write_file(HANDLE file, const void* bytes, DWORD count, DWORD* written) {
  return WriteFile(file, bytes, count, written, nullptr);
}

BOOL set_end_of_file(HANDLE file) { return SetEndOfFile(file); }

FileCalls file_calls{create_file, write_file, set_end_of_file};

UniqueHandle open_file(const std::wstring& path, DWORD disposition, DWORD share = 0) {
  HANDLE file = file_calls.create(path.c_str(), GENERIC_WRITE, share, disposition);
  return UniqueHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

DWORD last_error_or(DWORD fallback) {
  const DWORD error = GetLastError();
  return error != 0 ? error : fallback;
}

// The old file must be one this program may write and that nobody holds open
// against writing, just as if it were opened for writing in place; a missing
// file is fine. 0, or why not.
DWORD target_writable(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return ERROR_ACCESS_DENIED;
  }
  UniqueHandle old = open_file(path, OPEN_EXISTING, kShareAll);
  if (old) return 0;
  const DWORD error = last_error_or(ERROR_ACCESS_DENIED);
  return error == ERROR_FILE_NOT_FOUND ? 0 : error;
}

// Writes all of `bytes` to an open file; 0, or why not.
DWORD write_all(HANDLE file, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
    DWORD written = 0;
    if (!file_calls.write(file, bytes.data() + done, chunk, &written)) return last_error_or(ERROR_WRITE_FAULT);
    if (written == 0) return ERROR_DISK_FULL;
    done += written;
  }
  return 0;
}

bool move_to(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

// Makes the open file `length` bytes long, cutting or growing it at its end.
bool set_length(HANDLE file, std::uint64_t length) { return move_to(file, length) && file_calls.set_end(file); }

// Writes `count` bytes of line ends in place of what is left of a longer
// old text in a file that could not be cut: blank lines, which the export's
// reader sees as nothing and the keyword list's reader passes over. 0, or why
// not.
DWORD write_line_ends(HANDLE file, std::uint64_t count) {
  std::string piece;
  for (int i = 0; i < 32768; ++i) piece += "\r\n";
  while (count > 1) {
    const size_t now = static_cast<size_t>(std::min<std::uint64_t>(count & ~std::uint64_t{1}, piece.size()));
    if (const DWORD error = write_all(file, std::string_view(piece).substr(0, now))) return error;
    count -= now;
  }
  return count == 1 ? write_all(file, "\n") : 0;
}

// For when no new file can take the old one's place: the bytes go over the
// old file itself (made when missing), locked against every other writer.
// Nothing of the old text is touched before the new text is known to fit:
// the part of it beyond the old length is written first and flushed, which
// takes all the room the whole needs (a full disk fails here, and the file is
// cut back to its old length). Then the old text is written over and the file
// cut to the new length. A file that cannot be cut (another program maps it,
// ERROR_USER_MAPPED_FILE) keeps its length, the rest of it written over with
// line ends, so it never holds new text followed by old. Only an error while
// the old bytes are written over, in room the file already has, can leave
// it mixed.
DWORD write_in_place(const std::wstring& path, const Text& bytes) {
  UniqueHandle file = open_file(path, OPEN_ALWAYS, kShareAll);
  if (!file) return last_error_or(ERROR_ACCESS_DENIED);
  OVERLAPPED whole_file{};
  if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                  &whole_file)) {
    return last_error_or(ERROR_LOCK_VIOLATION);
  }
  LARGE_INTEGER old_size{};
  if (!GetFileSizeEx(file.get(), &old_size)) return last_error_or(ERROR_READ_FAULT);
  const std::uint64_t old_length = static_cast<std::uint64_t>(old_size.QuadPart);
  const std::string_view text(bytes);
  const size_t kept = static_cast<size_t>(std::min<std::uint64_t>(old_length, text.size()));
  if (bytes.size() > old_length) {
    DWORD error = move_to(file.get(), old_length) ? write_all(file.get(), text.substr(kept)) : last_error_or(ERROR_SEEK);
    if (error == 0 && !FlushFileBuffers(file.get())) error = last_error_or(ERROR_WRITE_FAULT);
    if (error != 0) {
      set_length(file.get(), old_length);
      return error;
    }
  }
  if (!move_to(file.get(), 0)) return last_error_or(ERROR_SEEK);
  if (const DWORD error = write_all(file.get(), text.substr(0, kept))) return error;
  if (bytes.size() < old_length && !set_length(file.get(), bytes.size())) {
    if (!move_to(file.get(), bytes.size())) return last_error_or(ERROR_SEEK);
    if (const DWORD error = write_line_ends(file.get(), old_length - bytes.size())) return error;
  }
  if (!FlushFileBuffers(file.get())) return last_error_or(ERROR_WRITE_FAULT);
  if (!CloseHandle(file.release())) return last_error_or(ERROR_WRITE_FAULT);
  return 0;
}

// A new file beside the target, removed again unless it has taken the
// target's place.
class TemporaryFile {
public:
  explicit TemporaryFile(const std::wstring& target) {
    const std::wstring stem = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".";
    for (unsigned attempt = 0; attempt < 100 && !handle_; ++attempt) {
      path_ = stem + std::to_wstring(GetTickCount() + attempt) + L".tmp";
      handle_ = open_file(path_, CREATE_NEW);
      if (!handle_ && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    if (!handle_) path_.clear();
  }
  ~TemporaryFile() {
    handle_.reset();
    if (!path_.empty() && !kept_) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool created() const { return handle_ != nullptr; }

  DWORD write(const Text& bytes) { return write_all(handle_.get(), bytes); }

  // Flushes and closes the file: only then is what was written known to be there.
  DWORD close() {
    const bool flushed = FlushFileBuffers(handle_.get()) != FALSE;
    const DWORD flush_error = flushed ? 0 : last_error_or(ERROR_WRITE_FAULT);
    const bool closed = CloseHandle(handle_.release()) != FALSE;
    if (flush_error) return flush_error;
    return closed ? 0 : last_error_or(ERROR_WRITE_FAULT);
  }

  // Removes the file at once, giving its room back.
  void discard() {
    handle_.reset();
    if (!path_.empty()) DeleteFileW(path_.c_str());
    path_.clear();
  }

  bool take_place_of(const std::wstring& target) {
    kept_ = MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    return kept_;
  }

private:
  std::wstring path_;
  UniqueHandle handle_;
  bool kept_ = false;
};

// The system's own text for an error, on one line, without its full stop.
Text system_error_text(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!text.empty() && (text.back() == L' ' || text.back() == L'.' || text.back() == L'\x3002')) text.pop_back();
  if (text.empty()) return "错误代码 " + std::to_string(error);
  return from_wide(text) + "（错误代码 " + std::to_string(error) + "）";
}

}  // namespace

FileCalls replace_file_calls(FileCalls calls) { return std::exchange(file_calls, calls); }

std::wstring program_file_path(const std::wstring& name) {
  const std::wstring program = module_path();
  const size_t slash = program.find_last_of(L"\\/");
  if (program.empty() || slash == std::wstring::npos) return std::wstring();
  return program.substr(0, slash + 1) + name;
}

DWORD replace_file_contents(const std::wstring& path, const Text& bytes) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  if (const DWORD error = target_writable(path)) return error;
  TemporaryFile temporary(path);
  // A folder where nothing new may be made, but whose file may be written.
  if (!temporary.created()) return write_in_place(path, bytes);
  if (const DWORD error = temporary.write(bytes)) return error;
  if (const DWORD error = temporary.close()) return error;
  if (temporary.take_place_of(path)) return 0;
  // Another program holds the file open while sharing it: the new bytes go
  // into the old file itself, with the new file's room given back first.
  temporary.discard();
  return write_in_place(path, bytes);
}

Text file_write_failure_reason(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return "没有写入权限";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return "文件被其他程序占用";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "磁盘已满";
    default:
      return system_error_text(error);
  }
}
