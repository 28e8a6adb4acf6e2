// Prints how much memory quenlit.exe holds as a user runs it: each program
// given starts from a fresh folder of its own whose quenlit.ini points [site]
// at a fixture server on 127.0.0.1 (in this process), which answers every
// search with one 1000-hit page, gzip-compressed when the request asks for it
// as a site does (--plain: never compressed). The program's memory is read
// from outside twice: once its window has shown and settled (2 s), and once a
// search of 纪录片 has ended in 搜索完毕共获取【1000】条信息 and the list has
// settled (2 s). The programs run in turn, several rounds, so that a machine
// busy elsewhere weighs on each alike; each figure's median is printed.
//
// Figures, in MB:
//   ws       GetProcessMemoryInfo's WorkingSetSize (Wine: the Linux process's VmRSS)
//   pagefile GetProcessMemoryInfo's PagefileUsage (Wine: RssAnon + VmSwap)
//   usage    GetProcessMemoryInfo's PrivateUsage (Windows' private bytes)
//   private  committed private pages, region by region (VirtualQueryEx;
//            Wine leaves PrivateUsage at 0); thread stacks count whole here
//   image    committed pages of the program and its DLLs (VirtualQueryEx)
//   rss, anon, file, shmem, peak   VmRSS, RssAnon, RssFile, RssShmem and VmHWM
//            of the Linux process behind the program (/proc through Wine's
//            Z: drive; "-" outside Wine)
//   threads, dlls     the program's threads and loaded modules
// With --modules, the loaded modules of the first program's first round are
// listed after each reading; with --hold SECONDS, each program is kept that
// long after its last reading (its Linux process id printed), to be looked
// at from outside (/proc/PID/smaps).
// Under Wine, with the program of another build to compare:
//   xvfb-run -a -s "-screen 0 1024x768x24" scripts/wine-run.sh build-win/bench/memory_bench_win32.exe
//       'Z:\old\build-win\quenlit.exe' 'Z:\new\build-win\quenlit.exe' [rounds] [--plain] [--modules]
//       [--hold SECONDS]
// (LANG=zh_CN.UTF-8 in front runs it under code page 936, as the users do.)
#include <windows.h>

#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/program_window_win32.h"
#include "bench/sample_result_page.h"
#include "tests/support/compressed.h"
#include "tests/win/fixture_http_server.h"

namespace {

const wchar_t kDone[] = L"搜索完毕共获取【1000】条信息";
constexpr int kSettleMs = 2000;
constexpr int kStepLimitMs = 60000;

using Figures = std::map<std::string, double>;  // figure name to MB (or a count)
const char* const kFigureNames[] = {"ws",   "pagefile", "usage", "private", "image", "rss",
                                    "anon", "file",     "shmem", "peak",    "threads", "dlls"};

double mb(SIZE_T bytes) { return bytes / 1048576.0; }

bool write_file(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

// A whole small file's bytes (a /proc file tells no size: read to its end).
std::string read_file(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (bytes.size() < (1 << 20) && ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got != 0) {
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  return bytes;
}

std::wstring text_of(HWND window) {
  wchar_t text[256] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                           &length)) {
    return std::wstring();
  }
  return std::wstring(text, length);
}

// The main window's child of this class with this text; null when none.
HWND child_with_text(HWND parent, const wchar_t* window_class, const wchar_t* text) {
  HWND at = nullptr;
  while ((at = FindWindowExW(parent, at, window_class, nullptr)) != nullptr) {
    if (text_of(at) == text) return at;
  }
  return nullptr;
}

// The keyword box: the edit box at the top of the window (the page box is at
// its foot).
HWND keyword_box(HWND parent) {
  HWND at = nullptr, top = nullptr;
  LONG top_y = LONG_MAX;
  while ((at = FindWindowExW(parent, at, L"Edit", nullptr)) != nullptr) {
    RECT bounds{};
    GetWindowRect(at, &bounds);
    if (bounds.top < top_y) top_y = bounds.top, top = at;
  }
  return top;
}

// The Linux process behind a Wine process: the one whose command line names
// the program's folder, found through Wine's Z: drive. 0 outside Wine.
unsigned long unix_pid_of(const std::string& folder_name) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  unsigned long pid = 0;
  do {
    const std::wstring name = found.cFileName;
    if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    std::string command = read_file(L"Z:\\proc\\" + name + L"\\cmdline");
    std::transform(command.begin(), command.end(), command.begin(), [](char c) { return c == '\0' ? ' ' : c; });
    if (command.find(folder_name) != std::string::npos && command.find("quenlit.exe") != std::string::npos) {
      pid = std::wcstoul(name.c_str(), nullptr, 10);
    }
  } while (!pid && FindNextFileW(search, &found));
  FindClose(search);
  return pid;
}

// Reads the figures of a running program.
Figures read_figures(HANDLE process, DWORD process_id, unsigned long unix_pid, bool list_modules) {
  Figures figures;
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
    figures["ws"] = mb(counters.WorkingSetSize);
    figures["pagefile"] = mb(counters.PagefileUsage);
    figures["usage"] = mb(counters.PrivateUsage);
  }
  SIZE_T private_bytes = 0, image_bytes = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr; VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) private_bytes += region.RegionSize;
    if (region.State == MEM_COMMIT && region.Type == MEM_IMAGE) image_bytes += region.RegionSize;
    if (region.RegionSize == 0) break;
  }
  figures["private"] = mb(private_bytes);
  figures["image"] = mb(image_bytes);
  if (unix_pid) {
    const std::string status = read_file(L"Z:\\proc\\" + std::to_wstring(unix_pid) + L"\\status");
    for (const auto& [field, name] : {std::pair<const char*, const char*>{"VmRSS:", "rss"},
                                      {"RssAnon:", "anon"},
                                      {"RssFile:", "file"},
                                      {"RssShmem:", "shmem"},
                                      {"VmHWM:", "peak"}}) {
      const size_t at = status.find(field);
      if (at != std::string::npos) figures[name] = std::strtod(status.c_str() + at + strlen(field), nullptr) / 1024;
    }
  }
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    THREADENTRY32 thread{};
    thread.dwSize = sizeof thread;
    int threads = 0;
    for (BOOL more = Thread32First(snapshot, &thread); more; more = Thread32Next(snapshot, &thread)) {
      if (thread.th32OwnerProcessID == process_id) ++threads;
    }
    CloseHandle(snapshot);
    figures["threads"] = threads;
  }
  HMODULE modules[1024];
  DWORD needed = 0;
  if (EnumProcessModules(process, modules, sizeof modules, &needed)) {
    const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), 1024);
    figures["dlls"] = count;
    for (DWORD i = 0; list_modules && i < count; ++i) {
      wchar_t name[MAX_PATH] = {};
      MODULEINFO info{};
      GetModuleBaseNameW(process, modules[i], name, MAX_PATH);
      GetModuleInformation(process, modules[i], &info, sizeof info);
      std::printf("    %-28ls %6.2f MB\n", name, mb(info.SizeOfImage));
    }
  }
  return figures;
}

struct Reading {
  Figures shown;
  Figures searched;
  bool ok = false;
};

// Starts a copy of `program` in a fresh folder, reads its memory once its
// window has settled, searches, and reads it again.
Reading run_once(const std::wstring& program, int port, const std::string& folder_name, bool list_modules,
                 int hold_seconds) {
  Reading reading;
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + std::wstring(folder_name.begin(), folder_name.end()) + L"\\";
  const std::wstring exe = folder + L"quenlit.exe";
  CreateDirectoryW(folder.c_str(), nullptr);
  if (!CopyFileW(program.c_str(), exe.c_str(), FALSE) ||
      !write_file(folder + L"quenlit.ini", "[site]\r\naddress=127.0.0.1:" + std::to_string(port) + "\r\n")) {
    std::fprintf(stderr, "cannot prepare %ls\n", folder.c_str());
    return reading;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    std::fprintf(stderr, "cannot start %ls\n", exe.c_str());
    return reading;
  }
  HWND main = nullptr;
  for (DWORD start = GetTickCount(); !main && GetTickCount() - start < kStepLimitMs; Sleep(20)) {
    main = bench::program_main_window(process.dwProcessId);
  }
  HWND keyword = main ? keyword_box(main) : nullptr;
  HWND search = main ? child_with_text(main, L"Button", L"搜索") : nullptr;
  const unsigned long unix_pid = unix_pid_of(folder_name);
  if (keyword && search) {
    Sleep(kSettleMs);
    reading.shown = read_figures(process.hProcess, process.dwProcessId, unix_pid, list_modules);
    SendMessageW(keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"纪录片"));
    PostMessageW(search, BM_CLICK, 0, 0);
    bool done = false;
    for (DWORD start = GetTickCount(); !done && GetTickCount() - start < kStepLimitMs; Sleep(20)) {
      EnumChildWindows(
          main,
          [](HWND window, LPARAM flag) {
            if (text_of(window) != kDone) return TRUE;
            *reinterpret_cast<bool*>(flag) = true;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&done));
    }
    if (done) {
      Sleep(kSettleMs);
      reading.searched = read_figures(process.hProcess, process.dwProcessId, unix_pid, list_modules);
      reading.ok = true;
      if (hold_seconds > 0) {
        std::printf("%ls holds its memory for %d s: Linux process %lu\n", exe.c_str(), hold_seconds, unix_pid);
        std::fflush(stdout);
        Sleep(hold_seconds * 1000);
      }
    } else {
      std::fprintf(stderr, "%ls: the search did not end in %ls\n", exe.c_str(), kDone);
    }
  } else {
    std::fprintf(stderr, "%ls: no main window with its keyword box and search button\n", exe.c_str());
  }
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (const wchar_t* name : {L"quenlit.exe", L"quenlit.ini", L"搜索记录.txt"}) DeleteFileW((folder + name).c_str());
  RemoveDirectoryW(folder.c_str());
  return reading;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void print_medians(const char* moment, const std::vector<Figures>& readings) {
  std::printf("  %-9s", moment);
  for (const char* name : kFigureNames) {
    std::vector<double> values;
    for (const Figures& figures : readings) {
      const auto at = figures.find(name);
      if (at != figures.end()) values.push_back(at->second);
    }
    if (values.empty()) {
      std::printf(" %s -", name);
    } else {
      std::printf(" %s %.1f", name, median(values));
    }
  }
  std::printf("\n");
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> programs;
  int rounds = 5;
  bool plain = false, list_modules = false;
  int hold_seconds = 0;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--hold" && i + 1 < argc) {
      hold_seconds = _wtoi(argv[++i]);
    } else if (arg == L"--plain") {
      plain = true;
    } else if (arg == L"--modules") {
      list_modules = true;
    } else if (arg.find(L".exe") != std::wstring::npos) {
      programs.push_back(arg);
    } else {
      rounds = std::max(1, _wtoi(argv[i]));
    }
  }
  if (programs.empty()) {
    std::fprintf(stderr,
                 "usage: memory_bench_win32 quenlit.exe [other\\quenlit.exe...] [rounds] [--plain] [--modules] "
                 "[--hold SECONDS]\n");
    return 2;
  }
  const std::string page = sample_result_page(1000);
  const std::string page_gzip = compressed(page);
  FixtureHttpServer* server_seen = nullptr;
  FixtureHttpServer server([&](const std::string&, FixtureConnection& connection) {
    bool gzip = false;
    if (!plain && server_seen) {
      for (const std::string& value : server_seen->requests().back().header_values("Accept-Encoding")) {
        gzip = gzip || value.find("gzip") != std::string::npos;
      }
    }
    const std::string& body = gzip ? page_gzip : page;
    connection.send("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                    std::to_string(body.size()) + (gzip ? "\r\nContent-Encoding: gzip" : "") +
                    "\r\nConnection: close\r\n\r\n" + body);
  });
  server_seen = &server;
  if (!server.listening()) {
    std::fprintf(stderr, "the fixture server could not listen\n");
    return 1;
  }
  std::vector<std::vector<Reading>> readings(programs.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < programs.size(); ++i) {
      const std::string folder_name = "quenlit-memory-" + std::to_string(GetCurrentProcessId()) + "-" +
                                      std::to_string(i) + "-" + std::to_string(round);
      Reading reading =
          run_once(programs[i], server.port(), folder_name, list_modules && round == 0 && i == 0, hold_seconds);
      if (!reading.ok) continue;
      std::printf("%ls round %d: shown ws %.1f private %.1f anon %.1f; searched ws %.1f private %.1f anon %.1f\n",
                  programs[i].c_str(), round + 1, reading.shown["ws"], reading.shown["private"],
                  reading.shown["anon"], reading.searched["ws"], reading.searched["private"],
                  reading.searched["anon"]);
      std::fflush(stdout);
      readings[i].push_back(std::move(reading));
    }
  }
  std::printf("medians in MB (threads and dlls are counts); the page %.0f KB, %s:\n", page.size() / 1024.0,
              plain ? "plain" : ("gzip-compressed to " + std::to_string(page_gzip.size() / 1024) + " KB when asked").c_str());
  for (size_t i = 0; i < programs.size(); ++i) {
    std::printf("%ls, %zu of %d rounds:\n", programs[i].c_str(), readings[i].size(), rounds);
    std::vector<Figures> shown, searched;
    for (const Reading& reading : readings[i]) {
      shown.push_back(reading.shown);
      searched.push_back(reading.searched);
    }
    print_medians("shown", shown);
    print_medians("searched", searched);
  }
  return 0;
}
