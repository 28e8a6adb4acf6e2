#pragma once
// Reading a small file whole (a settings file, a site's file): at most
// `most_bytes`, so that a file that is surely not one of ours costs nothing.
#include <windows.h>

#include <cstdint>
#include <string>

struct FileRead {
  enum class Status { kRead, kMissing, kCannotOpen, kCannotRead, kTooBig };
  Status status = Status::kMissing;
  std::string bytes;        // kRead: the file's bytes
  DWORD error = 0;          // kCannotOpen, kCannotRead: GetLastError()
  std::uint64_t size = 0;   // kTooBig: the file's size
};

FileRead read_small_file(const std::wstring& path, std::size_t most_bytes);

// The file's first `most_bytes` bytes, however long it is: for a file of the
// program's own that it reads as far as it needs (kTooBig never comes).
FileRead read_file_start(const std::wstring& path, std::size_t most_bytes);
