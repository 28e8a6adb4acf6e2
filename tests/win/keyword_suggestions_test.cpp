// The keyword box's memory in the window: its suggestions as a user types,
// chooses and closes them, and 搜索记录.txt as the searches leave it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/keyword_box_win32.h"
#include "app/message_loop_win32.h"
#include "tests/win/search_test_support.h"
#include "tests/win/window_test_support.h"
#include "win32/handles_win32.h"

namespace {

// kMark holds the UTF-8 byte-order mark; every history file these tests write or expect starts
// with it.
const std::string kMark = "\xEF\xBB\xBF";
const std::string kJiluUtf8 = "\xE7\xBA\xAA\xE5\xBD\x95\xE7\x89\x87";  // 纪录片

// A folder of its own for each test, removed with what it holds.
class TempFolder {
public:
  // The folder name joins the process id and the tick count, so separate or repeated runs do not
  // share a file.
  TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"quenlit-history-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount()) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  // Only the one history file is deleted before the folder is removed, and RemoveDirectoryW
  // removes only an empty folder.
  ~TempFolder() {
    DeleteFileW(file().c_str());
    RemoveDirectoryW(path_.c_str());
  }
  std::wstring file() const { return path_ + L"搜索记录.txt"; }

private:
  std::wstring path_;
};

// CREATE_ALWAYS truncates an existing file, and share mode 0 keeps other handles out while
// writing. Success needs both WriteFile's result and a full byte count.
bool write_bytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

// Reads the whole file in 4096-byte pieces until ReadFile reports zero bytes. "<no file>" stands
// for a file that cannot be opened, so it fails any comparison with expected contents visibly.
std::string read_bytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<no file>";
  std::string bytes;
  char piece[4096];
  DWORD got = 0;
  while (ReadFile(file, piece, sizeof piece, &got, nullptr) && got > 0) bytes.append(piece, got);
  CloseHandle(file);
  return bytes;
}

// Gives settings with the built-in site and a chosen history_keep: 50 leaves room, while 0 and 2
// test the limits.
SearchSettings keeping(int keep) {
  SearchSettings settings{{built_in_site()}};
  settings.history_keep = keep;
  return settings;
}

HWND keyword_box() { return control_handle(Control::KeywordBox); }

// Posts a key down and a key up to the box; the up message's lParam sets the previous-state and
// transition bits with a repeat count of 1. It then pumps for 30 ms so the box handles both before
// the test looks.
void key(WORD virtual_key) {
  PostMessageW(keyword_box(), WM_KEYDOWN, virtual_key, 1);
  PostMessageW(keyword_box(), WM_KEYUP, virtual_key, 0xC0000001);
  pump_messages(30);
}

// Each character is posted as WM_CHAR, skipping key translation, so Chinese characters can be
// typed without an input method.
void type(const std::wstring& text) {
  for (wchar_t c : text) PostMessageW(keyword_box(), WM_CHAR, c, 1);
  pump_messages(30);
}

// The list the suggestions show under the box: a list box of this process
// that shows, outside the main window. Null when none shows.
HWND suggestion_list() {
  // The lambda captures nothing, so the result travels back through LPARAM as a pointer to search.
  struct Search {
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        // Skips windows of other processes, the main window and hidden windows. Returning TRUE
        // keeps the enumeration going.
        if (process != GetCurrentProcessId() || window == main_window() || !IsWindowVisible(window)) return TRUE;
        // The list box may be a child of a popup or the popup itself, so both cases are tried.
        HWND list = FindWindowExW(window, nullptr, L"ListBox", nullptr);
        if (!list) {
          wchar_t cls[64] = {};
          GetClassNameW(window, cls, 64);
          if (std::wstring(cls) == L"ListBox") list = window;
        }
        if (list && IsWindowVisible(list)) {
          reinterpret_cast<Search*>(param)->found = list;
          // Returning FALSE stops EnumWindows at the first visible list.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Returns -1 when no list shows, so it never equals an expected count.
int suggestion_count() {
  HWND list = suggestion_list();
  return list ? static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)) : -1;
}

// The box's own flag and the visible list's item count must agree. They are polled for up to 5000
// ms because the list fills only after messages are handled.
bool shows(int count) {
  return pump_until([&] { return tested_window().keywords.suggestions_shown() && suggestion_count() == count; }, 5000);
}

class KeywordSuggestions : public testing::Test {
protected:
  // Each test starts from four keywords in file order: abc, 纪录片, abd, xyz. Focus goes to the box
  // so posted keys and characters act as if typed.
  void SetUp() override {
    ASSERT_TRUE(write_bytes(folder.file(), kMark + "abc\r\n" + kJiluUtf8 + "\r\nabd\r\nxyz\r\n"));
    tested_window().keywords.load(keeping(50), folder.file());
    SetForegroundWindow(main_window());
    SetFocus(keyword_box());
    pump_messages(30);
  }

  TempFolder folder;
  SearchSiteFixture site;
};

// Counts traced through the four keywords: "a" matches abc and abd (2), "ab" still both (2), "abd"
// one, 纪 one, and "q" none, so the list closes.
TEST_F(KeywordSuggestions, TypingShowsTheEarlierKeywordsThatBeginWithIt) {
  EXPECT_FALSE(tested_window().keywords.suggestions_shown());
  type(L"a");
  EXPECT_TRUE(shows(2)) << "count " << suggestion_count();
  type(L"b");
  EXPECT_TRUE(shows(2)) << "count " << suggestion_count();
  type(L"d");
  EXPECT_TRUE(shows(1)) << "count " << suggestion_count();
  SetWindowTextW(keyword_box(), L"");
  type(L"纪");
  EXPECT_TRUE(shows(1)) << "count " << suggestion_count();
  SetWindowTextW(keyword_box(), L"");
  type(L"q");
  EXPECT_TRUE(pump_until([] { return !tested_window().keywords.suggestions_shown(); }, 5000)) << "shown for a keyword never searched";
}

// Down on an empty box opens all four keywords. With "a" typed, the Down and Up presses move the
// choice into the box text; the test accepts either match rather than pinning where the moves
// land.
TEST_F(KeywordSuggestions, DownOpensTheListUpAndDownChooseEnterSearchesTheChosen) {
  key(VK_DOWN);
  ASSERT_TRUE(shows(4)) << "count " << suggestion_count();
  SetWindowTextW(keyword_box(), L"");
  type(L"a");
  ASSERT_TRUE(shows(2));
  key(VK_DOWN);
  key(VK_DOWN);
  key(VK_UP);
  key(VK_DOWN);
  const std::wstring chosen = wide_control_text(Control::KeywordBox);
  EXPECT_TRUE(chosen == L"abc" || chosen == L"abd") << testing::PrintToString(chosen);
  key(VK_RETURN);
  ASSERT_TRUE(site.wait_for_workers(1));
  ASSERT_EQ(site.server().request_count(), 1u);
  // The chosen keyword is ASCII, so widening each wchar_t to char gives its UTF-8 bytes for the
  // expected target.
  EXPECT_EQ(site.server().requests()[0].target, "/search/" + std::string(chosen.begin(), chosen.end()) + "_ctime_1.html");
  EXPECT_FALSE(tested_window().keywords.suggestions_shown());

  // The chosen keyword goes first in the file; the others keep their order.
  std::string expected = kMark + std::string(chosen.begin(), chosen.end()) + "\r\n";
  // The expected file has the chosen keyword first, then the other three in their original order,
  // each ended by CRLF.
  for (const std::string& rest : {std::string("abc"), kJiluUtf8, std::string("abd"), std::string("xyz")}) {
    if (rest != std::string(chosen.begin(), chosen.end())) expected += rest + "\r\n";
  }
  EXPECT_EQ(read_bytes(folder.file()), expected);
}

// Esc pressed in the keyword box, through the program's own keys of its
// message loop, where Esc anywhere asks to close the window.
void press_escape() {
  // Unlike key(), this pumps on its own so each message passes handle_window_key first, as the
  // program's loop does; messages that handler takes are not dispatched.
  PostMessageW(keyword_box(), WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageW(keyword_box(), WM_KEYUP, VK_ESCAPE, 0xC0000001);
  // Pumps for 100 ms. The signed difference keeps the loop ending correctly when GetTickCount
  // wraps.
  const DWORD until = GetTickCount() + 100;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (handle_window_key(tested_window(), msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(1);
  } while (static_cast<int>(until - GetTickCount()) > 0);
}

TEST_F(KeywordSuggestions, EscClosesTheListAloneThenAsksToClose) {
  type(L"x");
  ASSERT_TRUE(shows(1));
  // The answerer replies No to the close question, so the window stays for the tests that follow.
  MessageBoxAnswerer answerer({IDNO});
  press_escape();
  EXPECT_FALSE(tested_window().keywords.suggestions_shown());
  EXPECT_EQ(answerer.answered(), 0u) << "Esc on the list asked to close the window";
  EXPECT_EQ(wide_control_text(Control::KeywordBox), L"x");

  // With the list closed, Esc asks to close, as before.
  press_escape();
  EXPECT_TRUE(pump_until([&] { return answerer.answered() == 1; }));
  EXPECT_TRUE(IsWindow(main_window()));
}

// "新" matches nothing in the file, so no list shows. After 新词 is searched, the same letter matches
// at once without reloading, and 新词 stands first.
TEST_F(KeywordSuggestions, ASearchOfThisRunShowsAtOnce) {
  type(L"新");
  EXPECT_TRUE(pump_until([] { return !tested_window().keywords.suggestions_shown(); }, 5000));
  SetWindowTextW(keyword_box(), L"新词");
  key(VK_RETURN);
  ASSERT_TRUE(site.wait_for_workers(1));
  SetWindowTextW(keyword_box(), L"");
  type(L"新");
  EXPECT_TRUE(shows(1)) << "count " << suggestion_count();
  EXPECT_EQ(tested_window().keywords.keywords().front(), "新词");
}

// The file cannot be written: the list is kept for the run, and nothing is said.
TEST(KeywordHistoryFile, AFolderThatCannotBeWrittenKeepsTheListForTheRun) {
  SearchSiteFixture site;
  // The folder does not exist, so writing the file fails. The OK answerer counts any message box,
  // and none may appear.
  tested_window().keywords.load(keeping(50), L"C:\\no-such-folder-of-quenlit\\搜索记录.txt");
  MessageBoxAnswerer answerer({IDOK});
  SetWindowTextW(keyword_box(), L"abc");
  SendMessageW(control_handle(Control::SearchButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(site.wait_for_workers(1));
  pump_messages(200);
  EXPECT_EQ(answerer.answered(), 0u);
  // Loading found no file, so the list began empty and holds only this run's keyword.
  EXPECT_EQ(tested_window().keywords.keywords(), std::vector<Text>{"abc"});
}

TEST(KeywordHistoryFile, KeepZeroRemovesTheFileAndKeepsNothing) {
  TempFolder folder;
  ASSERT_TRUE(write_bytes(folder.file(), kMark + "abc\r\n"));
  SearchSiteFixture site;
  // Loading with keep 0 deletes the existing file at once. The search after it neither records the
  // keyword nor creates the file again.
  tested_window().keywords.load(keeping(0), folder.file());
  EXPECT_EQ(GetFileAttributesW(folder.file().c_str()), INVALID_FILE_ATTRIBUTES) << "the file stayed";
  SetWindowTextW(keyword_box(), L"abc");
  SendMessageW(control_handle(Control::SearchButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(site.wait_for_workers(1));
  EXPECT_TRUE(tested_window().keywords.keywords().empty());
  EXPECT_EQ(GetFileAttributesW(folder.file().c_str()), INVALID_FILE_ATTRIBUTES) << "keep=0 wrote the file";
}

// Another program (a sync or backup tool) held the file without sharing
// while the run began: the run never writes it, so every keyword it holds
// is there for the next run. The list is kept for this run alone.
TEST(KeywordHistoryFile, AFileThatCouldNotBeReadAtStartUpIsLeftAsItWas) {
  TempFolder folder;
  const std::string held = kMark + "abc\r\n" + kJiluUtf8 + "\r\nxyz\r\n";
  ASSERT_TRUE(write_bytes(folder.file(), held));
  SearchSiteFixture site;
  {
    // Share mode 0 holds the file exclusively while load runs, so load cannot read it. The handle
    // closes at the block's end, before the search, so the check below shows that the run still
    // leaves the file alone.
    UniqueHandle holder(CreateFileW(folder.file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
    tested_window().keywords.load(keeping(50), folder.file());
  }
  MessageBoxAnswerer answerer({IDOK});
  SetWindowTextW(keyword_box(), L"新词");
  SendMessageW(control_handle(Control::SearchButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(site.wait_for_workers(1));
  EXPECT_EQ(answerer.answered(), 0u);
  EXPECT_EQ(tested_window().keywords.keywords(), std::vector<Text>{"新词"});
  EXPECT_EQ(read_bytes(folder.file()), held);
}

// A file that another run left with keep=2 and more lines: the newest two.
TEST(KeywordHistoryFile, ReadsAtMostKeep) {
  TempFolder folder;
  // Three lines with keep 2: load keeps the first two, the newest in the file's order.
  ASSERT_TRUE(write_bytes(folder.file(), kMark + "a\r\nb\r\nc\r\n"));
  KeywordBox keywords;
  keywords.load(keeping(2), folder.file());
  EXPECT_EQ(keywords.keywords(), (std::vector<Text>{"a", "b"}));
}

}  // namespace
