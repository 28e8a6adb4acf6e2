#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/file_replace_win32.h"
#include "app/site_settings_win32.h"
#include "search/fetch/proxy_setting.h"
#include "search/settings/site.h"
#include "search/fetch/site_address.h"
#include "tests/win/window_test_support.h"
#include "win32/wide_text_win32.h"

namespace {

// quenlit.ini beside this test program, as a file with `bytes`, as a folder,
// or absent; removed again at the end.
class SettingsFileBesideTheProgram {
public:
  SettingsFileBesideTheProgram() : path_(program_file_path(L"quenlit.ini")) { remove(); }
  ~SettingsFileBesideTheProgram() { remove(); }
  const std::wstring& path() const { return path_; }

  bool write(const std::string& bytes) {
    remove();
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
  }
  bool make_folder() {
    remove();
    return CreateDirectoryW(path_.c_str(), nullptr) != FALSE;
  }
  void remove() {
    DeleteFileW(path_.c_str());
    RemoveDirectoryW(path_.c_str());
  }

private:
  std::wstring path_;
};

// Runs the start-up step, answering OK to whatever message it shows; gives
// the messages seen, and the settings it read into `settings`.
std::vector<SeenMessageBox> load_answering_ok(std::shared_ptr<const SearchSettings>* settings = nullptr) {
  MessageBoxAnswerer answerer({IDOK, IDOK});
  std::shared_ptr<const SearchSettings> loaded = load_site_settings();
  if (settings) *settings = loaded;
  pump_messages(100);  // a second message, if one came, is answered by now
  return answerer.seen();
}

// The first site's addresses as text.
std::vector<Text> origins_of(const std::shared_ptr<const SearchSettings>& settings) {
  std::vector<Text> origins;
  for (const SiteAddress& address : settings->sites.at(0).addresses) origins.push_back(address_text(address));
  return origins;
}

TEST(SiteSettingsFile, ASoundFileSetsTheOriginWithoutAMessage) {
  SettingsFileBesideTheProgram file;
  ASSERT_TRUE(file.write("\xEF\xBB\xBF[site]\r\naddress=https://127.0.0.1:8443\r\n"));
  std::shared_ptr<const SearchSettings> settings;
  EXPECT_TRUE(load_answering_ok(&settings).empty());
  EXPECT_EQ(origins_of(settings), std::vector<Text>{"https://127.0.0.1:8443"});
}

TEST(SiteSettingsFile, SeveralAddressesAndAProxyAreTakenInOrder) {
  SettingsFileBesideTheProgram file;
  ASSERT_TRUE(file.write("[site]\r\naddress=a.example https://b.example:8443\r\nproxy=u:pw@127.0.0.1:3128\r\n"));
  std::shared_ptr<const SearchSettings> settings;
  EXPECT_TRUE(load_answering_ok(&settings).empty());
  EXPECT_EQ(origins_of(settings), (std::vector<Text>{"http://a.example", "https://b.example:8443"}));
  const ProxySetting proxy = settings->sites.at(0).proxy;
  EXPECT_EQ(proxy.kind, ProxySetting::Kind::kNamed);
  EXPECT_EQ(proxy.host + ":" + proxy.port + " " + proxy.user + " " + proxy.password, "127.0.0.1:3128 u pw");
}

TEST(SiteSettingsFile, NoFileLeavesTheDefaultWithoutAMessage) {
  SettingsFileBesideTheProgram file;
  std::shared_ptr<const SearchSettings> settings;
  EXPECT_TRUE(load_answering_ok(&settings).empty());
  EXPECT_EQ(origins_of(settings), std::vector<Text>{std::string("http://") + QUENLIT_SEARCH_HOST});
}

// One message names each problem; a key with a problem keeps its default
// (a proxy becomes unusable instead of direct), and the rest of the file is
// taken.
TEST(SiteSettingsFile, AFileWithProblemsGetsOneMessageAndEachBadKeyItsDefault) {
  SettingsFileBesideTheProgram file;
  const std::wstring head = L"设置文件 " + file.path() + L" 有误：\r\n";
  const std::string default_site = std::string("http://") + QUENLIT_SEARCH_HOST;
  const std::wstring unreadable_tail = L"。\r\n\r\n改好（或删掉）这个文件之前，搜索一律不发出。";
  const std::wstring default_site_tail =
      L"。\r\n\r\n这次将使用默认的搜索网站 " + std::wstring(default_site.begin(), default_site.end()) + L"。";
  const struct {
    const char* what;
    bool folder;
    std::string bytes;
    std::wstring problem;
    std::wstring tail;
    std::string origin;
    ProxySetting::Kind proxy;
    bool unreadable;
  } cases[] = {
      {"malformed", false, "[site]\naddress=h:0\n", L"第 2 行：地址“h:0”的端口“0”不是 1 到 65535 之间的数",
       default_site_tail, default_site, ProxySetting::Kind::kDirect, false},
      {"a malformed proxy", false, "[site]\naddress=h\nproxy=me:pa55@h\n",
       L"第 3 行：代理“me:***@h”没有写端口（例如 127.0.0.1:7890）",
       L"。\r\n\r\n代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）。", "http://h",
       ProxySetting::Kind::kUnusable, false},
      // a file that is there and cannot be read may ask for a proxy: nothing goes out
      {"too big", false, "[site]\naddress=h\n;" + std::string(70000, 'x'), L"文件太大（70018 字节），不像是设置文件",
       unreadable_tail, default_site, ProxySetting::Kind::kUnusable, true},
      {"a folder", true, "", L"文件打不开（错误代码 5）", unreadable_tail, default_site,
       ProxySetting::Kind::kUnusable, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.folder ? file.make_folder() : file.write(c.bytes));
    std::shared_ptr<const SearchSettings> settings;
    const std::vector<SeenMessageBox> seen = load_answering_ok(&settings);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, L"提示");
    EXPECT_EQ(seen[0].text, head + c.problem + c.tail);
    EXPECT_EQ(origins_of(settings), std::vector<Text>{c.origin});
    EXPECT_EQ(settings->sites.at(0).proxy.kind, c.proxy);
    EXPECT_EQ(settings->file_unreadable, c.unreadable);
  }
}

// sites\*.ini beside the program, removed again at the end.
class SiteFolderBesideTheProgram {
public:
  SiteFolderBesideTheProgram() : folder_(program_file_path(L"sites")) {
    remove();
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  ~SiteFolderBesideTheProgram() { remove(); }
  const std::wstring& folder() const { return folder_; }

  bool write(const std::wstring& name, const std::string& bytes) {
    HANDLE file = CreateFileW((folder_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
  }
  bool make_folder(const std::wstring& name) { return CreateDirectoryW((folder_ + L"\\" + name).c_str(), nullptr); }

private:
  void remove() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring path = folder_ + L"\\" + found.cFileName;
        if (!DeleteFileW(path.c_str()) && found.cFileName[0] != L'.') RemoveDirectoryW(path.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder_.c_str());
  }

  std::wstring folder_;
};

std::vector<Text> names_of(const std::shared_ptr<const SearchSettings>& settings) {
  std::vector<Text> names;
  for (const Site& site : settings->sites) names.push_back(site.name);
  return names;
}

// Each sites\*.ini is one further site after quenlit.ini's, in the order of
// the file names whatever their case; other files and folders are passed
// over, and a file with problems is named in the one start-up message.
TEST(SiteSettingsFile, EachIniFileInTheSitesFolderIsOneFurtherSite) {
  SettingsFileBesideTheProgram file;
  ASSERT_TRUE(file.write("[site]\r\nname=first\r\naddress=a\r\n"));
  SiteFolderBesideTheProgram sites;
  ASSERT_TRUE(sites.write(L"乙站.ini", "[site]\r\naddress=b\r\n"));
  ASSERT_TRUE(sites.write(L"Ding.INI", "[site]\r\naddress=d\r\n"));
  ASSERT_TRUE(sites.write(L"cat.ini", "[site]\r\naddress=c\r\ntimeout=0\r\n"));
  ASSERT_TRUE(sites.write(L"notes.txt", "[site]\r\naddress=n\r\n"));
  ASSERT_TRUE(sites.write(L"empty.ini", ""));
  ASSERT_TRUE(sites.make_folder(L"folder.ini"));
  std::shared_ptr<const SearchSettings> settings;
  const std::vector<SeenMessageBox> seen = load_answering_ok(&settings);
  EXPECT_EQ(names_of(settings), (std::vector<Text>{"first", "cat", "Ding", "乙站"}));
  EXPECT_EQ(address_text(settings->sites.at(3).addresses.at(0)), "http://b");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, L"网站文件 " + sites.folder() + L"\\cat.ini 有误：\r\n"
                          L"第 3 行：timeout 的值“0”不是 1 到 600 之间的秒数。\r\n\r\n"
                          L"没有用上的设置沿用 quenlit.ini 中第一个网站的值。\r\n\r\n"
                          L"网站文件 " + sites.folder() + L"\\empty.ini 有误：\r\n"
                          L"文件中没有写 address，这个网站没有用上。\r\n\r\n这次不搜索这个网站。");
}

// Of more than 64 site files, the first 64 by name are used, whatever order
// the file system keeps them in, and the message says how many were left.
TEST(SiteSettingsFile, OfMoreThan64SiteFilesTheFirstByNameAreUsed) {
  SettingsFileBesideTheProgram file;
  ASSERT_TRUE(file.write("[site]\r\nname=first\r\naddress=a\r\n"));
  SiteFolderBesideTheProgram sites;
  // s00 to s69, every other one in capitals, made in an order of their own.
  const auto stem = [](int i) { return std::wstring(i % 2 ? L"S" : L"s") + (i < 10 ? L"0" : L"") + std::to_wstring(i); };
  for (int step = 0; step < 70; ++step) {
    const int i = (step * 37 + 11) % 70;
    ASSERT_TRUE(sites.write(stem(i) + L".ini", "[site]\r\naddress=site" + std::to_string(i) + ".example\r\n"));
  }
  std::shared_ptr<const SearchSettings> settings;
  const std::vector<SeenMessageBox> seen = load_answering_ok(&settings);
  std::vector<Text> expected{"first"};
  for (int i = 0; i < 64; ++i) expected.push_back(from_wide(stem(i)));
  EXPECT_EQ(names_of(settings), expected);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, L"网站文件夹 " + sites.folder() + L" 中的 .ini 文件超过 64 个，按文件名只用了前 64 个，其余 6 个没有用上。");
}

// A quenlit.ini that cannot be read sends nothing: no site of the folder
// joins it.
TEST(SiteSettingsFile, NoSiteFileJoinsAQuenlitIniThatCannotBeRead) {
  SettingsFileBesideTheProgram file;
  ASSERT_TRUE(file.write(std::string("\xFF\xFE[", 3)));
  SiteFolderBesideTheProgram sites;
  ASSERT_TRUE(sites.write(L"b.ini", "[site]\r\naddress=b\r\n"));
  std::shared_ptr<const SearchSettings> settings;
  const std::vector<SeenMessageBox> seen = load_answering_ok(&settings);
  ASSERT_EQ(settings->sites.size(), 1u);
  EXPECT_TRUE(settings->file_unreadable);
  ASSERT_EQ(seen.size(), 1u);
}

}  // namespace
