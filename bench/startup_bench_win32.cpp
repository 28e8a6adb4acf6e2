// Prints how long quenlit.exe takes from its start to a main window that
// shows and answers: the time a user waits after a double-click. Each program
// given runs from a folder of its own with a 搜索记录.txt of 50 keywords
// beside it (reading the keyword history included), the programs in turn,
// several rounds, so that a machine busy elsewhere weighs on each alike.
// Under Wine, with the program of another build to compare:
//   xvfb-run -a -s "-screen 0 1024x768x24" scripts/wine-run.sh build-win/bench/startup_bench_win32.exe
//       'Z:\old\build-win\quenlit.exe' 'Z:\new\build-win\quenlit.exe' [rounds]
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/program_window_win32.h"

namespace {

using Clock = std::chrono::steady_clock;

bool write_history(const std::wstring& path) {
  std::string bytes = "\xEF\xBB\xBF";
  for (int i = 0; i < 50; ++i) bytes += "\xE7\xBA\xAA\xE5\xBD\x95\xE7\x89\x87 " + std::to_string(i) + "\r\n";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return written == bytes.size();
}

// A copy of `program` in a folder of its own, beside a keyword history.
std::wstring prepared_copy(const std::wstring& program, int index) {
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"quenlit-startup-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(index) + L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring exe = folder + L"quenlit.exe";
  if (!CopyFileW(program.c_str(), exe.c_str(), FALSE) || !write_history(folder + L"搜索记录.txt")) return L"";
  return exe;
}

// Milliseconds from CreateProcess to a main window that shows and answers;
// negative when it did not within 30 s.
double start_once(const std::wstring& exe) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + exe + L"\"";
  const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
  const auto start = Clock::now();
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    return -1;
  }
  double took = -1;
  while (std::chrono::duration<double, std::milli>(Clock::now() - start).count() < 30000) {
    HWND main = bench::program_main_window(process.dwProcessId);
    DWORD_PTR answer = 0;
    if (main && SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) {
      took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    Sleep(1);
  }
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return took;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> programs;
  int rounds = 10;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg.find(L".exe") != std::wstring::npos) {
      programs.push_back(arg);
    } else {
      rounds = std::max(1, _wtoi(argv[i]));
    }
  }
  if (programs.empty()) {
    std::fprintf(stderr, "usage: startup_bench_win32 quenlit.exe [other\\quenlit.exe...] [rounds]\n");
    return 2;
  }
  std::vector<std::wstring> copies;
  for (size_t i = 0; i < programs.size(); ++i) copies.push_back(prepared_copy(programs[i], static_cast<int>(i)));
  std::vector<std::vector<double>> times(programs.size());
  // One start each first, not counted: the first start of a run loads what later ones find ready.
  for (const std::wstring& copy : copies) start_once(copy);
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < copies.size(); ++i) times[i].push_back(start_once(copies[i]));
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  for (size_t i = 0; i < programs.size(); ++i) {
    const auto [best, worst] = std::minmax_element(times[i].begin(), times[i].end());
    std::printf("%ls: median %.0f ms, best %.0f ms, worst %.0f ms over %d starts:", programs[i].c_str(),
                median(times[i]), *best, *worst, rounds);
    for (double t : times[i]) std::printf(" %.0f", t);
    std::printf("\n");
  }
  // Each later program against the first, start by start of the same round:
  // a busy machine weighs on both starts of a round alike.
  for (size_t i = 1; i < programs.size(); ++i) {
    std::vector<double> differences;
    for (int round = 0; round < rounds; ++round) differences.push_back(times[i][round] - times[0][round]);
    std::printf("%ls against the first: median difference %+.0f ms\n", programs[i].c_str(), median(differences));
  }
  return 0;
}
