/*
 * Reads a file into a string, opening it so that other programs may go on reading, writing or
 * deleting it. Both readers open it through open_for_reading, which records the status and error
 * in the FileRead and hands back an empty handle on failure, so each reader then returns that
 * FileRead as it stands. read_small_file checks the size first and reads the whole file in one
 * call. read_file_start reads in pieces until its buffer is full or the file ends.
 */
#include "win32/file_read_win32.h"

#include <algorithm>

#include "win32/handles_win32.h"

namespace {

// Opened for reading, the file shared with any writer; the status and error
// in `read` when it cannot be.
UniqueHandle open_for_reading(const std::wstring& path, FileRead& read) {
  HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    read.error = GetLastError();
    const bool missing = read.error == ERROR_FILE_NOT_FOUND || read.error == ERROR_PATH_NOT_FOUND;
    read.status = missing ? FileRead::Status::kMissing : FileRead::Status::kCannotOpen;
  }
  // INVALID_HANDLE_VALUE is not null, so it would reach CloseHandle through the owner's null
  // check; an empty handle is returned instead.
  return UniqueHandle(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
}

}  // namespace

FileRead read_small_file(const std::wstring& path, std::size_t most_bytes) {
  FileRead read;
  UniqueHandle file = open_for_reading(path, read);
  if (!file) return read;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) {
    read.status = FileRead::Status::kCannotRead;
    read.error = GetLastError();
    return read;
  }
  // A file that is too big is refused before any memory is taken: with most_bytes 65536, a
  // 70000-byte file gives kTooBig with size 70000.
  if (static_cast<std::uint64_t>(size.QuadPart) > most_bytes) {
    read.status = FileRead::Status::kTooBig;
    read.size = static_cast<std::uint64_t>(size.QuadPart);
    return read;
  }
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  // An empty file skips ReadFile. A read that brings fewer bytes than the size reported counts as
  // kCannotRead.
  if (!bytes.empty() && (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                         got != bytes.size())) {
    read.status = FileRead::Status::kCannotRead;
    read.error = GetLastError();
    return read;
  }
  read.status = FileRead::Status::kRead;
  read.bytes = std::move(bytes);
  return read;
}

FileRead read_file_start(const std::wstring& path, std::size_t most_bytes) {
  FileRead read;
  UniqueHandle file = open_for_reading(path, read);
  if (!file) return read;
  std::string bytes(most_bytes, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    DWORD piece = 0;
    // Each piece is capped at 2^30 bytes, so the count always fits a DWORD.
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - got, 1u << 30));
    if (!ReadFile(file.get(), bytes.data() + got, wanted, &piece, nullptr)) {
      read.status = FileRead::Status::kCannotRead;
      read.error = GetLastError();
      return read;
    }
    if (piece == 0) break;
    got += piece;
  }
  bytes.resize(got);
  read.status = FileRead::Status::kRead;
  read.bytes = std::move(bytes);
  return read;
}
