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
