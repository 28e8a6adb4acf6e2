#pragma once
// Files beside the program (the export file, the settings file), and
// replacing a file's contents safely.
#include <windows.h>

#include <string>

#include "text/text.h"

// The folder that holds the program's executable, a backslash and `name`;
// empty when the executable's path cannot be had.
std::wstring program_file_path(const std::wstring& name);

// Makes the file at `path` hold exactly `bytes`. The bytes go to a new file
// beside it first, which then takes the old file's place in one step, so a
// failure at any point (a file that cannot be written, a full disk) leaves
// the old file as it was and no stray file behind. Where no new file can be
// made beside it, or the old one cannot be replaced because another program
// holds it open (sharing it for writing), the old file is written in place,
// and still left whole when that fails: locked against other writers, it
// first grows by what the new bytes need beyond its old length, and is
// written over and cut only once they are known to fit; one that cannot be
// cut (mapped by another program) ends in blank lines instead of the rest of
// the old text. A file held open
// without such sharing or with a part locked, read-only, or in a folder the
// program may not write, is not touched. Returns 0 when the file now holds
// the bytes, else the system's error code.
DWORD replace_file_contents(const std::wstring& path, const Text& bytes);

// The calls through which replace_file_contents opens and makes files,
// writes them and sets their length. Tests put a simulated folder or disk
// here (one that takes no new file, one nearly full, a file mapped by another
// program); returns the calls it replaced.
struct FileCalls {
  HANDLE (*create)(const wchar_t* path, DWORD access, DWORD share, DWORD disposition);
  BOOL (*write)(HANDLE file, const void* bytes, DWORD count, DWORD* written);
  BOOL (*set_end)(HANDLE file);
};
FileCalls replace_file_calls(FileCalls calls);

// What a failed replace_file_contents means for the user, in a few words:
// no write access, held open by another program, disk full, or the system's
// own text for any other error.
Text file_write_failure_reason(DWORD error);
