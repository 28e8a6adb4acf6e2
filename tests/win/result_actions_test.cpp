#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "win32/clipboard_win32.h"
#include "actions/result_actions_win32.h"
#include "win32/file_replace_win32.h"
#include "win32/list_cells_win32.h"
#include "actions/result_menu_win32.h"
#include "app/main_window_win32.h"
#include "app/window_controls_win32.h"
#include "win32/handles_win32.h"
#include "app/commands_win32.h"
#include "tests/win/actions_test_support.h"
#include "tests/win/window_test_support.h"

namespace {

const Text kHash = "0123456789abcdef0123456789abcdef01234567";
const wchar_t kWideHash[] = L"0123456789abcdef0123456789abcdef01234567";
const LCID kChinesePrc = MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT);

// The clipboard's CF_TEXT up to its terminator, and whether it has one.
std::optional<std::string> clipboard_text() {
  std::optional<std::string> bytes = clipboard_bytes(CF_TEXT);
  if (!bytes) return bytes;
  const size_t end = bytes->find('\0');
  if (end == std::string::npos) return std::nullopt;
  return bytes->substr(0, end);
}

// The clipboard's code page 936 bytes and its UTF-16, each against a literal.
void expect_clipboard_holds(const std::string& bytes, const std::wstring& wide) {
  EXPECT_EQ(clipboard_text(), std::optional<std::string>(bytes));
  EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(wide));
}

void send_menu_command(UINT command) { SendMessageW(main_window(), WM_COMMAND, MAKEWPARAM(command, 0), 0); }

// Double-clicks the list at the middle of its first row (or its top when it has none).
void double_click_list() {
  HWND list = control_handle(Control::ResultList);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  if (!SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row))) row = RECT{10, 30, 100, 40};
  SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, (row.top + row.bottom) / 2));
  pump_messages(20);
}

TEST(ActionsClipboard, PutsTheBytesTheUnicodeTextAndAChineseLocale) {
  const struct {
    Text text;
    const wchar_t* wide;
  } cases[] = {
      {"", L""},
      {kHash, kWideHash},
      {"种子文本 ABC：磁力", L"种子文本 ABC：磁力"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    put_clipboard_marker(L"marker");
    copy_to_clipboard(c.text);
    EXPECT_EQ(clipboard_text(), std::optional<std::string>(c.text));
    EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(c.wide));
    const std::optional<std::string> locale = clipboard_bytes(CF_LOCALE);
    ASSERT_TRUE(locale && locale->size() >= sizeof(LCID));
    LCID lcid = 0;
    std::memcpy(&lcid, locale->data(), sizeof lcid);
    EXPECT_EQ(lcid, kChinesePrc);
  }
}

TEST(ActionsClipboard, AClipboardHeldElsewhereIsLeftAsItWas) {
  put_clipboard_marker(L"held");
  std::atomic<bool> holding{false}, release{false};
  // Held by a window of another thread, as another program would hold it.
  std::thread holder([&] {
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (owner && OpenClipboard(owner)) {
      holding = true;
      while (!release) Sleep(5);
      CloseClipboard();
    }
    if (owner) DestroyWindow(owner);
  });
  for (int i = 0; i < 500 && !holding; ++i) Sleep(5);
  if (!holding) {
    release = true;
    holder.join();
    FAIL() << "the other thread could not open the clipboard within 2.5 s";
  }
  copy_to_clipboard(kHash);
  release = true;
  holder.join();
  EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(L"held"));
}

TEST(ActionsCopy, DoubleClickAndCopyCommandCopyTheSelectedHashOrAnEmptyText) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  add_hits({"aaaa", kHash, "cccc"});
  const struct {
    const char* how;
    void (*act)();
  } ways[] = {
      {"double-click", double_click_list},
      {"复制磁力", [] { send_menu_command(kMenuCopyHash); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    select_row(1);
    put_clipboard_marker(L"marker");
    way.act();
    expect_clipboard_holds(kHash, kWideHash);

    clear_selection();
    put_clipboard_marker(L"marker");
    way.act();
    expect_clipboard_holds("", L"");
  }
}

TEST(ActionsCopy, ALongOrChineseHashIsReadWhole) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  Text long_hash;
  std::wstring wide_long_hash;
  for (int i = 0; i < 300; ++i) {
    long_hash += "磁力abcdef";  // 3000 bytes, 1800 characters
    wide_long_hash += L"磁力abcdef";
  }
  add_hits({"x", long_hash});
  EXPECT_EQ(tested_window().selected_hash(), std::nullopt);
  select_row(1);
  EXPECT_EQ(tested_window().selected_hash(), std::optional<Text>(long_hash));
  send_menu_command(kMenuCopyHash);
  expect_clipboard_holds(long_hash, wide_long_hash);
  HWND list = control_handle(Control::ResultList);
  EXPECT_EQ(list_cell_text(list, -1, kColHash), "");
  EXPECT_EQ(list_cell_text(list, 2, kColHash), "");
}

TEST(ActionsOpenMagnet, HandsTheMagnetLinkToTheShellThenCopiesTheHash) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  add_hits({"aaaa", kHash});
  const struct {
    int row;
    const wchar_t* target;
    Text copied;
    const wchar_t* wide_copied;
  } cases[] = {
      // The full link: the short one, then the title (片名2) as escaped UTF-8.
      {1, L"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&xl&dn=%E7%89%87%E5%90%8D2", kHash, kWideHash},
      {-1, L"magnet:?xt=urn:btih:&xl", "", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    if (c.row >= 0) select_row(c.row); else clear_selection();
    put_clipboard_marker(L"marker");
    ShellRecorder shell;
    MessageBoxAnswerer answerer({IDOK});
    send_menu_command(kMenuOpenMagnet);
    ASSERT_EQ(shell.targets().size(), 1u);
    EXPECT_EQ(shell.targets()[0], c.target);
    EXPECT_EQ(answerer.answered(), 0u);
    expect_clipboard_holds(c.copied, c.wide_copied);
  }
}

// A hash cell is the page's text: only a real info-hash reaches the shell.
// Anything else is told, and still copied (copying text is harmless).
TEST(ActionsOpenMagnet, ARowWhoseHashIsNoInfoHashStartsNothingAndSaysSo) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  const Text kQuoted = "0123456789abcdef0123456789abcdef01234567\" --evil \"x";
  const Text kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  add_hits({kQuoted, "..\\..\\Windows\\calc", kHash + "&tr=http://127.0.0.1/", "磁力", "", kBase32});
  const struct {
    int row;
    const wchar_t* target;  // null: no shell call, the message instead
    const wchar_t* copied;
  } cases[] = {
      {0, nullptr, L"0123456789abcdef0123456789abcdef01234567\" --evil \"x"},
      {1, nullptr, L"..\\..\\Windows\\calc"},
      {2, nullptr, L"0123456789abcdef0123456789abcdef01234567&tr=http://127.0.0.1/"},
      {3, nullptr, L"磁力"},
      {4, nullptr, L""},
      {5, L"magnet:?xt=urn:btih:ABCDEFGHIJKLMNOPQRSTUVWXYZ234567&xl&dn=%E7%89%87%E5%90%8D6",
       L"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    select_row(c.row);
    put_clipboard_marker(L"marker");
    ShellRecorder shell;
    MessageBoxAnswerer answerer({IDOK});
    send_menu_command(kMenuOpenMagnet);
    if (c.target) {
      ASSERT_EQ(shell.targets().size(), 1u);
      EXPECT_EQ(shell.targets()[0], c.target);
      EXPECT_EQ(answerer.answered(), 0u);
    } else {
      EXPECT_TRUE(shell.targets().empty());
      ASSERT_EQ(answerer.answered(), 1u);
      EXPECT_EQ(answerer.seen()[0].text, L"这条结果的特征码无效，不能下载");
      EXPECT_EQ(answerer.seen()[0].title, L"提示");
      EXPECT_EQ(answerer.seen()[0].icon, LoadIconW(nullptr, IDI_INFORMATION));
    }
    EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(c.copied));
  }
}

TEST(ActionsOpenMagnet, OnAnEmptyListSaysSoAndStartsNothing) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  put_clipboard_marker(L"marker");
  ShellRecorder shell;
  MessageBoxAnswerer answerer({IDOK});
  send_menu_command(kMenuOpenMagnet);
  ASSERT_EQ(answerer.answered(), 1u);
  EXPECT_EQ(answerer.seen()[0].text, L"没有获得数据不能下载");
  EXPECT_EQ(answerer.seen()[0].title, L"提示");
  EXPECT_TRUE(shell.targets().empty());
  expect_clipboard_holds("", L"");
}

// Two trackers set: 复制磁力链接 puts the full link on the clipboard and
// 磁力下载 hands the same link to the shell. A hostile title (quotes, '&',
// '%', spaces, a line break) or thousands of characters change only dn=.
TEST(ActionsMagnetLink, CopyingTheFullLinkAndMagnetDownloadGiveTheSameLink) {
  SearchSettings settings{{built_in_site()}};
  settings.trackers = {"udp://tracker.example.org:1337/announce", "http://127.0.0.1:6969/announce"};
  MainWindowFixture fixture(std::make_shared<const SearchSettings>(settings));
  ASSERT_TRUE(fixture.window());
  const Text kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  Text long_title;
  std::wstring two_hundred;
  for (int i = 0; i < 3000; ++i) long_title += "磁";
  for (int i = 0; i < 200; ++i) two_hundred += L"%E7%A3%81";
  add_hits(std::vector<ResultHit>{make_test_hit("纪录片 \"A&B\" 100% 第1集\r\n", kHash), make_test_hit(long_title, kBase32)});
  const std::wstring kTrackers =
      L"&tr=udp%3A%2F%2Ftracker.example.org%3A1337%2Fannounce&tr=http%3A%2F%2F127.0.0.1%3A6969%2Fannounce";
  const struct {
    int row;
    std::wstring link;
    const wchar_t* hash;
  } cases[] = {
      {0,
       L"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&xl"
       L"&dn=%E7%BA%AA%E5%BD%95%E7%89%87%20%22A%26B%22%20100%25%20%E7%AC%AC1%E9%9B%86%0D%0A" + kTrackers,
       kWideHash},
      {1, L"magnet:?xt=urn:btih:ABCDEFGHIJKLMNOPQRSTUVWXYZ234567&xl&dn=" + two_hundred + kTrackers,
       L"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    select_row(c.row);
    put_clipboard_marker(L"marker");
    send_menu_command(kMenuCopyMagnetLink);
    expect_clipboard_holds(std::string(c.link.begin(), c.link.end()), c.link);

    put_clipboard_marker(L"marker");
    ShellRecorder shell;
    MessageBoxAnswerer answerer({IDOK});
    send_menu_command(kMenuOpenMagnet);
    ASSERT_EQ(shell.targets().size(), 1u);
    EXPECT_EQ(shell.targets()[0], c.link);
    EXPECT_EQ(answerer.answered(), 0u);
    EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(c.hash));
  }
  // With no row selected the item is greyed, and its command does nothing.
  clear_selection();
  put_clipboard_marker(L"marker");
  send_menu_command(kMenuCopyMagnetLink);
  EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(L"marker"));
}

TEST(ActionsMagnetLink, AHashThatIsNoInfoHashCopiesNothingAndSaysSo) {
  SearchSettings settings{{built_in_site()}};
  settings.trackers = {"udp://tracker.example.org:1337/announce"};
  MainWindowFixture fixture(std::make_shared<const SearchSettings>(settings));
  ASSERT_TRUE(fixture.window());
  add_hits({kHash + "\" --evil \"x", kHash + "&tr=http://127.0.0.1/", "磁力", ""});
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    select_row(row);
    put_clipboard_marker(L"marker");
    MessageBoxAnswerer answerer({IDOK});
    send_menu_command(kMenuCopyMagnetLink);
    ASSERT_EQ(answerer.answered(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, L"这条结果的特征码无效，不能复制磁力链接");
    EXPECT_EQ(answerer.seen()[0].title, L"提示");
    EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(L"marker"));
  }
}

// 打开网页: the row's page on the site that gave it (of several, the first in
// the settings' order), at that site's address that answered last, by its
// layout's detail path; greyed for a site without one; only a checked hash.
TEST(ActionsHitPage, OpensTheRowsPageOnItsSiteAtTheAddressThatAnsweredLast) {
  const auto site = [](const char* name, std::vector<SiteAddress> addresses, const char* detail_path) {
    Site s = built_in_site();
    s.name = name;
    s.addresses = std::move(addresses);
    s.layout.detail_path = detail_path;
    return s;
  };
  const SearchSettings settings{{
      site("甲站", {{false, "127.0.0.1", 8081}, {false, "127.0.0.1", 8082}}, "/{hash}.html"),
      site("乙站", {{false, "127.0.0.2", 80}, {true, "localhost", 8443}}, "/torrent/{hash}?from=quenlit"),
      site("丙站", {{false, "127.0.0.3", 80}}, ""),
  }};
  MainWindowFixture fixture(std::make_shared<const SearchSettings>(settings));
  ASSERT_TRUE(fixture.window());
  fixture.main().searches.addresses().answered(0, 1);
  fixture.main().searches.addresses().answered(1, 0);
  const Text h1(40, '1'), h2(40, '2'), h3 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", h4(40, '4');
  const auto from = [](std::size_t site_number, const Text& hash) {
    ResultHit hit = make_test_hit("片名", hash);
    hit.site = site_number;
    return hit;
  };
  add_hits(std::vector<ResultHit>{from(0, h1), from(1, h2), from(1, h3), from(0, h3), from(2, h4), from(0, kHash + "\"x")});
  ASSERT_EQ(tested_window().results.row_count(), 5);
  const struct {
    int row;
    std::wstring target;  // empty: nothing opened
    const wchar_t* message;
  } cases[] = {
      {0, L"http://127.0.0.1:8082/1111111111111111111111111111111111111111.html", nullptr},
      {1, L"http://127.0.0.2/torrent/2222222222222222222222222222222222222222?from=quenlit", nullptr},
      // given by 乙站 first, then by 甲站: 甲站 comes first in the settings
      {2, L"http://127.0.0.1:8082/ABCDEFGHIJKLMNOPQRSTUVWXYZ234567.html", nullptr},
      {3, L"", nullptr},
      {4, L"", L"这条结果的特征码无效，不能打开网页"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    select_row(c.row);
    ShellRecorder shell;
    MessageBoxAnswerer answerer({IDOK});
    send_menu_command(kMenuOpenHitPage);
    if (c.target.empty()) {
      EXPECT_TRUE(shell.targets().empty());
    } else {
      ASSERT_EQ(shell.targets().size(), 1u);
      EXPECT_EQ(shell.targets()[0], c.target);
    }
    if (c.message) {
      ASSERT_EQ(answerer.answered(), 1u);
      EXPECT_EQ(answerer.seen()[0].text, c.message);
    } else {
      EXPECT_EQ(answerer.answered(), 0u);
    }
  }
}

TEST(ActionsExport, WritesEveryRecordCollectedSinceStartUpAndAsks) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  ExportFileGuard file;
  ASSERT_TRUE(file.write("an older export\r\n"));
  newest_search_window().add_hits({make_test_hit("第一批 aaaa", "aaaa")});
  newest_search_window().add_hits({make_test_hit("第一批 " + kHash, kHash)});
  tested_window().results.clear_rows();  // the next search: the list starts again, the collected text does not
  newest_search_window().add_hits({make_test_hit("第二批 <b>", "ffff")});
  // The file's bytes: code page 936, CRLF lines, no terminator.
  std::string expected =
      "片名 第一批 aaaa创建日期:2024-01-02  文件大小:1.5 GB\r\n"
      "磁力链接 magnet:?xt=urn:btih:aaaa&xl\r\n"
      "迅雷链接 magnet:?xt=urn:btih:aaaa&xl\r\n"
      "片名 第一批 0123456789abcdef0123456789abcdef01234567创建日期:2024-01-02  文件大小:1.5 GB\r\n"
      "磁力链接 magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&xl\r\n"
      "迅雷链接 magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&xl\r\n"
      "片名 第二批 <b>创建日期:2024-01-02  文件大小:1.5 GB\r\n"
      "磁力链接 magnet:?xt=urn:btih:ffff&xl\r\n"
      "迅雷链接 magnet:?xt=urn:btih:ffff&xl\r\n";

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ShellRecorder shell;
    MessageBoxAnswerer answerer({IDNO});
    send_menu_command(kMenuExportAll);
    ASSERT_EQ(answerer.answered(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, L"写出成功！是否立即查看？");
    EXPECT_EQ(answerer.seen()[0].title, L"提示");
    EXPECT_EQ(file.contents(), std::optional<std::string>(expected));
    EXPECT_TRUE(shell.targets().empty());
    EXPECT_TRUE(file.leftovers().empty());
    newest_search_window().add_hits({make_test_hit("第三批", "eeee")});
    expected +=
        "片名 第三批创建日期:2024-01-02  文件大小:1.5 GB\r\n"
        "磁力链接 magnet:?xt=urn:btih:eeee&xl\r\n"
        "迅雷链接 magnet:?xt=urn:btih:eeee&xl\r\n";
  }
}

TEST(ActionsExport, BeforeAnySearchEmptiesTheFileAndStillAsks) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  ExportFileGuard file;
  for (bool existed : {true, false}) {
    SCOPED_TRACE(existed);
    if (existed) ASSERT_TRUE(file.write("old"));
    else DeleteFileW(file.path().c_str());
    MessageBoxAnswerer answerer({IDNO});
    send_menu_command(kMenuExportAll);
    EXPECT_EQ(answerer.answered(), 1u);
    EXPECT_EQ(file.contents(), std::optional<std::string>(""));
  }
}

TEST(ActionsExport, AnsweringYesOpensTheFileWithTheShell) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  ExportFileGuard file;
  const std::wstring& path = file.path();
  ASSERT_GT(path.size(), 12u);
  EXPECT_EQ(path.substr(path.size() - 9), L"\\种子文本.txt");
  EXPECT_EQ(path.find(L"\\\\", 2), std::wstring::npos);
  ShellRecorder shell;
  MessageBoxAnswerer answerer({IDYES});
  send_menu_command(kMenuExportAll);
  EXPECT_EQ(answerer.answered(), 1u);
  ASSERT_EQ(shell.targets().size(), 1u);
  EXPECT_EQ(shell.targets()[0], path);
}

// A file another program holds open against writing, a read-only file or a
// folder in its place; and, where no new file may be made beside it so that
// the old file itself must be written over, a part of it locked by another
// program or a disk too full for the new text: the old file stays whole, and
// a message says why.
TEST(ActionsExport, AnUnwritableTargetKeepsTheOldFileAndSaysWhy) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  add_hits({kHash});
  ExportFileGuard file;
  const std::wstring& path = file.path();
  enum Kind { kHeldWithoutSharing, kReadOnly, kFolder, kNoNewFileAndAPartLocked, kNoNewFileAndANearlyFullDisk };
  const struct {
    Kind kind;
    const wchar_t* message;
  } cases[] = {
      {kHeldWithoutSharing, L"写出失败：文件被其他程序占用"},
      {kReadOnly, L"写出失败：没有写入权限"},
      {kFolder, L"写出失败：没有写入权限"},
      {kNoNewFileAndAPartLocked, L"写出失败：文件被其他程序占用"},
      {kNoNewFileAndANearlyFullDisk, L"写出失败：磁盘已满"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    UniqueHandle held;
    if (c.kind == kFolder) {
      ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    } else {
      ASSERT_TRUE(file.write("the old export"));
    }
    if (c.kind == kHeldWithoutSharing || c.kind == kNoNewFileAndAPartLocked) {
      const DWORD share = c.kind == kHeldWithoutSharing ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
      HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      held.reset(h);
    } else if (c.kind == kReadOnly) {
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    if (c.kind == kNoNewFileAndAPartLocked) {
      OVERLAPPED first_bytes{};
      ASSERT_TRUE(LockFileEx(held.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 4, 0, &first_bytes));
    }
    // The new text (some 150 bytes) does not fit beside the old one's 14.
    std::optional<SimulatedExportDisk> disk;
    if (c.kind == kNoNewFileAndAPartLocked || c.kind == kNoNewFileAndANearlyFullDisk) {
      disk.emplace(path, false, c.kind == kNoNewFileAndAPartLocked ? 1u << 20 : 40u);
    }
    ShellRecorder shell;
    MessageBoxAnswerer answerer({IDOK});
    send_menu_command(kMenuExportAll);
    ASSERT_EQ(answerer.answered(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, c.message);
    EXPECT_EQ(answerer.seen()[0].title, L"提示");
    EXPECT_TRUE(shell.targets().empty());
    EXPECT_TRUE(file.leftovers().empty());
    disk.reset();
    held.reset();
    if (c.kind == kFolder) {
      EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
      EXPECT_TRUE(RemoveDirectoryW(path.c_str()));
    } else {
      EXPECT_EQ(file.contents(), std::optional<std::string>("the old export"));
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
  }
}

// Editors and viewers keep a file open while sharing it for writing (and
// maybe deleting): that does not stand in the export's way, on a nearly full
// disk either, where the new file made beside it gives its room back before
// the old one is written over.
TEST(ActionsExport, AFileHeldOpenWithSharingIsStillWritten) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  newest_search_window().add_hits({make_test_hit("第一批 aaaa", "aaaa")});
  const std::string expected =
      "片名 第一批 aaaa创建日期:2024-01-02  文件大小:1.5 GB\r\n"
      "磁力链接 magnet:?xt=urn:btih:aaaa&xl\r\n"
      "迅雷链接 magnet:?xt=urn:btih:aaaa&xl\r\n";  // 122 bytes
  const struct {
    const char* what;
    std::string old_text;
    DWORD share;
    unsigned long long room;  // 0: as much as the real disk has
  } cases[] = {
      {"sharing all", "the old export, longer than the new one by far " + std::string(120, '.'),
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0},
      // room for the old text and the new file, not for the new text twice
      {"sharing writing on a nearly full disk", "old", FILE_SHARE_READ | FILE_SHARE_WRITE, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExportFileGuard file;
    ASSERT_TRUE(file.write(c.old_text));
    UniqueHandle held(CreateFileW(file.path().c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
    std::optional<SimulatedExportDisk> disk;
    if (c.room != 0) disk.emplace(file.path(), true, c.room);
    MessageBoxAnswerer answerer({IDNO});
    send_menu_command(kMenuExportAll);
    ASSERT_EQ(answerer.answered(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, L"写出成功！是否立即查看？");
    disk.reset();
    held.reset();
    EXPECT_EQ(file.contents(), std::optional<std::string>(expected));
    EXPECT_TRUE(file.leftovers().empty());
  }
}

// A viewer that maps the file keeps it from being cut, and a folder that
// takes no new file leaves the export to write over the old file: what
// follows the new text is blank lines, never the rest of the old one.
TEST(ActionsExport, AFileThatCannotBeCutEndsInBlankLinesNotInTheOldText) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  newest_search_window().add_hits({make_test_hit("第一批 aaaa", "aaaa")});
  const std::string expected =
      "片名 第一批 aaaa创建日期:2024-01-02  文件大小:1.5 GB\r\n"
      "磁力链接 magnet:?xt=urn:btih:aaaa&xl\r\n"
      "迅雷链接 magnet:?xt=urn:btih:aaaa&xl\r\n";  // 122 bytes
  // Longer than the new text by an even and by an odd count.
  for (const std::size_t longer_by : {58u, 77u}) {
    SCOPED_TRACE(longer_by);
    ExportFileGuard file;
    const std::string old_text = std::string(expected.size() + longer_by - 8, '.') + "OLD TAIL";
    ASSERT_TRUE(file.write(old_text));
    std::optional<SimulatedExportDisk> disk(std::in_place, file.path(), false, 1u << 20, true);
    MessageBoxAnswerer answerer({IDNO});
    send_menu_command(kMenuExportAll);
    ASSERT_EQ(answerer.answered(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, L"写出成功！是否立即查看？");
    disk.reset();
    const std::optional<std::string> now = file.contents();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->size(), old_text.size());
    EXPECT_EQ(now->substr(0, expected.size()), expected);
    EXPECT_EQ(now->find_first_not_of("\r\n", expected.size()), std::string::npos) << *now;
    EXPECT_TRUE(file.leftovers().empty());
  }
}

TEST(ActionsMenu, ARightPressOnTheListShowsTheMenuBesideTheCursorAndItsChoiceRuns) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  add_hits({kHash});
  select_row(0);
  HWND list = control_handle(Control::ResultList);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
  POINT press{60, (row.top + row.bottom) / 2};
  // The pointer is left where it is: under Wine a moved pointer reads back its
  // new place at first and its old one again a moment later.
  pump_messages(200);
  POINT cursor{};
  GetCursorPos(&cursor);
  put_clipboard_marker(L"marker");

  // The keys walk past 磁力下载 and a separator to 复制磁力 and choose it.
  std::atomic<bool> done{false};
  RECT shown{};
  std::thread chooser([&] {
    HWND menu = nullptr;
    for (int i = 0; i < 500 && !(menu = find_popup_menu()); ++i) Sleep(10);
    if (menu) {
      GetWindowRect(menu, &shown);
      for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        PostMessageW(menu, WM_KEYDOWN, key, 0);
        Sleep(30);
      }
      for (int i = 0; i < 500 && IsWindowVisible(menu); ++i) Sleep(10);
    }
    PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(press.x, press.y));
    done = true;
  });
  PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(press.x, press.y));
  EXPECT_TRUE(pump_until([&] { return done.load(); })) << "the menu was not shown and chosen from within 10 s";
  chooser.join();
  // The choice arrives as a posted WM_COMMAND.
  pump_until([] { return clipboard_wide_text() != std::optional<std::wstring>(L"marker"); }, 2000);
  // Near the screen's right or bottom edge the system moves the menu inwards.
  if (cursor.x < GetSystemMetrics(SM_CXSCREEN) - 300 && cursor.y < GetSystemMetrics(SM_CYSCREEN) - 200) {
    EXPECT_EQ(shown.left, cursor.x + 3);
    EXPECT_EQ(shown.top, cursor.y + 3);
  } else {
    EXPECT_NE(shown.right, 0);
  }
  expect_clipboard_holds(kHash, kWideHash);
  EXPECT_EQ(find_popup_menu(), nullptr);
}

}  // namespace
