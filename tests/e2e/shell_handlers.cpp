/*
 * Makes shell_target_recorder.exe, found beside the running test program, the open command for
 * magnet and http under HKEY_CLASSES_ROOT, so that targets handed to the shell are written to a
 * file instead of opened. The constructor takes a named system-wide mutex, saves each scheme's old
 * default command and writes the recorder's command line. Any failure goes into problem_ and stops
 * the registering of any later scheme. The destructor puts back each saved command and then
 * releases the mutex. targets() reads back the lines the recorder appended.
 */
#include "tests/e2e/shell_handlers.h"

#include <string>

namespace {

// The constructor waits up to two minutes for the test holding the mutex before giving up.
constexpr int kTurnWaitMs = 120000;
const wchar_t* const kSchemes[] = {L"magnet", L"http"};

std::wstring own_folder() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring command_key(const std::wstring& scheme) { return scheme + L"\\shell\\open\\command"; }

// The default value of HKCR\<key>; false when the key or value is missing.
bool read_default(const std::wstring& key, std::wstring* value) {
  wchar_t text[2048] = {};
  // Byte count, one wchar_t short of the buffer, so the value always ends in a null: 4096 - 2 =
  // 4094 bytes.
  DWORD size = sizeof text - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
    return false;
  }
  *value = text;
  return true;
}

bool write_default(const std::wstring& key, const std::wstring& value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LONG result = RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
  return result == ERROR_SUCCESS;
}

}  // namespace

ShellHandlersRecorded::ShellHandlersRecorded(const std::wstring& file) : file_(file) {
  // The handlers are the whole prefix's: one test at a time records.
  turn_ = CreateMutexW(nullptr, FALSE, L"quenlit-e2e-shell-handlers");
  if (!turn_) {
    problem_ = L"no mutex for the shell handlers";
    return;
  }
  const DWORD waited = WaitForSingleObject(turn_, kTurnWaitMs);
  // WAIT_ABANDONED means a holder ended without releasing; this thread still owns the mutex then,
  // so it goes on.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(turn_);
    turn_ = nullptr;
    problem_ = L"another test kept the shell handlers too long";
    return;
  }
  const std::wstring recorder = own_folder() + L"shell_target_recorder.exe";
  if (GetFileAttributesW(recorder.c_str()) == INVALID_FILE_ATTRIBUTES) problem_ = L"no " + recorder;
  for (const wchar_t* scheme : kSchemes) {
    if (!problem_.empty()) break;
    Saved saved;
    saved.scheme = scheme;
    saved.existed = read_default(command_key(scheme), &saved.command);
    // Saved before the write, so the destructor restores this scheme even if the write below
    // fails.
    saved_.push_back(saved);
    if (!write_default(command_key(scheme), L"\"" + recorder + L"\" \"" + file_ + L"\" \"%1\"")) {
      problem_ = L"cannot register the recorder for " + std::wstring(scheme);
    }
  }
}

ShellHandlersRecorded::~ShellHandlersRecorded() {
  for (const Saved& saved : saved_) {
    if (saved.existed) {
      write_default(command_key(saved.scheme), saved.command);
    } else {
      // With no earlier default read, the scheme's whole key is removed, not only its command.
      RegDeleteTreeW(HKEY_CLASSES_ROOT, saved.scheme.c_str());
    }
  }
  if (turn_) {
    ReleaseMutex(turn_);
    CloseHandle(turn_);
  }
}

std::vector<std::wstring> ShellHandlersRecorded::targets() const {
  std::vector<std::wstring> lines;
  HANDLE file = CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string bytes;
  char piece[4096];
  DWORD got = 0;
  while (ReadFile(file, piece, sizeof piece, &got, nullptr) && got > 0) bytes.append(piece, got);
  CloseHandle(file);
  // Only whole lines: a recorder may still be writing the last.
  for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = bytes.substr(start, end - start);
    std::wstring wide(line.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    lines.push_back(wide);
  }
  return lines;
}
