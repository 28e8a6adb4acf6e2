#include "win32/file_replace_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>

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

UniqueHandle open_file(const std::wstring& path, DWORD disposition, DWORD share = 0) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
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
DWORD write_all(HANDLE file, const Text& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return last_error_or(ERROR_WRITE_FAULT);
    if (written == 0) return ERROR_DISK_FULL;
    done += written;
  }
  return 0;
}

// The old way, for when no new file can take the old one's place: the file
// is opened (made when missing), emptied and written.
DWORD write_in_place(const std::wstring& path, const Text& bytes) {
  UniqueHandle file = open_file(path, OPEN_ALWAYS, kShareAll);
  if (!file) return last_error_or(ERROR_ACCESS_DENIED);
  if (!SetEndOfFile(file.get())) return last_error_or(ERROR_WRITE_FAULT);
  if (const DWORD error = write_all(file.get(), bytes)) return error;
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
  // Another program holds the file open while sharing it: the new bytes are
  // known to fit on the disk, so they go into the old file itself.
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
