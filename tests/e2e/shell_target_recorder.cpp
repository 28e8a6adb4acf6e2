// Stands in for the programs the system opens magnet links and web pages
// with, while an end-to-end test has it registered (shell_handlers.h):
// `shell_target_recorder.exe <file> <target>` appends the target it was
// handed, as UTF-8, and a line break to the file, and starts nothing.
#include <windows.h>

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count != 3) return 2;
  const int size = WideCharToMultiByte(CP_UTF8, 0, arguments[2], -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return 3;
  char* line = new char[size];
  WideCharToMultiByte(CP_UTF8, 0, arguments[2], -1, line, size, nullptr, nullptr);
  line[size - 1] = '\n';
  HANDLE file = CreateFileW(arguments[1], FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
  return ok && written == static_cast<DWORD>(size) ? 0 : 5;
}
