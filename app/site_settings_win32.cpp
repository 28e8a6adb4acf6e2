#include "app/site_settings_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/settings/site_settings.h"
#include "search/settings/settings_messages.h"
#include "search/settings/site.h"
#include "search/fetch/site_address.h"
#include "win32/file_read_win32.h"
#include "win32/file_replace_win32.h"
#include "win32/folder_files_win32.h"
#include "win32/message_box_win32.h"
#include "win32/wide_text_win32.h"

namespace {

constexpr wchar_t kSettingsFileName[] = L"quenlit.ini";
constexpr wchar_t kSiteFolderName[] = L"sites";
constexpr wchar_t kSiteFileExtension[] = L".ini";
// Far more than any settings file needs; a bigger one is surely not ours.
constexpr std::size_t kMostSettingsBytes = 64 * 1024;
// Far more sites than anyone asks at once; start-up stays quick.
constexpr std::size_t kMostSiteFiles = 64;

// Why a file that is there could not be read, for the user; empty when it
// was read.
Text unread_problem(const FileRead& read) {
  switch (read.status) {
    case FileRead::Status::kRead:
    case FileRead::Status::kMissing:
      return Text();
    case FileRead::Status::kCannotOpen:
      return "文件打不开（错误代码 " + std::to_string(read.error) + "）";
    case FileRead::Status::kCannotRead:
      return "文件读不出来（错误代码 " + std::to_string(read.error) + "）";
    case FileRead::Status::kTooBig:
      return "文件太大（" + std::to_string(read.size) + " 字节），不像是设置文件";
  }
  return Text();
}

SiteSettings read_settings_file(const std::wstring& path) {
  const FileRead read = path.empty() ? FileRead() : read_small_file(path, kMostSettingsBytes);
  if (read.status == FileRead::Status::kMissing) {
    SiteSettings settings;
    settings.search.sites = {built_in_site()};
    return settings;
  }
  if (read.status != FileRead::Status::kRead) return unreadable_site_settings(unread_problem(read));
  return parse_site_settings(read.bytes);
}

// Each sites\*.ini in the order of its name (ignoring case, as Explorer
// lists them), one further site each; the message's part for each file
// with problems.
Text add_site_files(const std::wstring& folder, SiteSettings& settings) {
  // Every name is looked at: which files are used must not hang on the
  // order the file system keeps them in.
  std::vector<std::wstring> names = files_in_folder(folder, kSiteFileExtension);
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_LESS_THAN;
  });
  Text message;
  const auto tell = [&message](const Text& part) { message += (message.empty() ? "" : "\r\n\r\n") + part; };
  if (names.size() > kMostSiteFiles) {
    tell("网站文件夹 " + from_wide(folder) + " 中的 .ini 文件超过 " + std::to_string(kMostSiteFiles) +
         " 个，按文件名只用了前 " + std::to_string(kMostSiteFiles) + " 个，其余 " +
         std::to_string(names.size() - kMostSiteFiles) + " 个没有用上。");
    names.resize(kMostSiteFiles);
  }
  for (const std::wstring& name : names) {
    const std::wstring path = folder + L"\\" + name;
    const std::wstring stem = name.substr(0, name.size() - std::size(kSiteFileExtension) + 1);
    const Text site_name = from_wide(stem);
    SiteFileRead site;
    const FileRead read = read_small_file(path, kMostSettingsBytes);
    if (to_wide(site_name) != stem) {
      site.problems.push_back(file_problem(SettingsProblemKind::kSiteFileNameNotGbk));
    } else if (read.status != FileRead::Status::kRead) {
      site.problems.push_back(file_problem(SettingsProblemKind::kSiteFileUnreadable, unread_problem(read)));
    } else {
      site = parse_site_file(site_name, read.bytes, settings);
    }
    if (!site.problems.empty()) tell(site_file_message(from_wide(path), site));
    if (site.site) settings.search.sites.push_back(std::move(*site.site));
  }
  return message;
}

}  // namespace

std::shared_ptr<const SearchSettings> load_site_settings() {
  const std::wstring path = program_file_path(kSettingsFileName);
  SiteSettings settings = read_settings_file(path);
  Text message;
  if (!settings.problems.empty()) {
    message = site_settings_message(from_wide(path), settings.problems, address_text(built_in_site().addresses[0]));
  }
  // Sites of their own files join only a file that could be read: one that
  // could not sends nothing anywhere.
  const bool unreadable = settings.search.file_unreadable;
  const std::wstring folder = program_file_path(kSiteFolderName);
  if (!unreadable && !folder.empty()) {
    const Text sites_message = add_site_files(folder, settings);
    if (!sites_message.empty()) message += (message.empty() ? "" : "\r\n\r\n") + sites_message;
  }
  if (!message.empty()) message_box(message, "提示", MB_OK | MB_ICONWARNING);
  return std::make_shared<const SearchSettings>(std::move(settings.search));
}
