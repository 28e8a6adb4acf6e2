// The resources of the built quenlit.exe, read back as Windows reads them:
// the version information Explorer shows in the file's properties, the
// manifest the loader applies, and the icon.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/resource_ids.h"
#include "win32/file_replace_win32.h"
#include "win32/wide_text_win32.h"

namespace {

std::wstring program_path() {
  std::wstring relative = to_wide(QUENLIT_PROGRAM_FROM_TESTS);
  for (wchar_t& c : relative) {
    if (c == L'/') c = L'\\';
  }
  return program_file_path(relative);
}

// The project's version "major.minor.patch" as the four numbers of a
// VS_FIXEDFILEINFO (the fourth is 0).
struct FourPartVersion {
  DWORD ms = 0, ls = 0;
};
FourPartVersion project_version() {
  unsigned major = 0, minor = 0, patch = 0;
  EXPECT_EQ(std::sscanf(QUENLIT_PROJECT_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  return {MAKELONG(minor, major), MAKELONG(0, patch)};
}

class VersionInformation {
public:
  explicit VersionInformation(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return;
    block_.resize(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block_.data())) block_.clear();
  }
  bool found() const { return !block_.empty(); }

  const VS_FIXEDFILEINFO* fixed() {
    return static_cast<const VS_FIXEDFILEINFO*>(query(L"\\", sizeof(VS_FIXEDFILEINFO)));
  }
  // The first language and code page the block lists, e.g. {0x0804, 1200}.
  std::pair<WORD, WORD> translation() {
    const auto* pair = static_cast<const WORD*>(query(L"\\VarFileInfo\\Translation", 2 * sizeof(WORD)));
    return pair ? std::make_pair(pair[0], pair[1]) : std::make_pair(WORD(0), WORD(0));
  }
  // A value of the string table of the first translation; nullopt when it is missing.
  std::optional<std::wstring> text(const wchar_t* name) {
    const auto [language, code_page] = translation();
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", language, code_page, name);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block_.data(), path, &value, &length) || !value) return std::nullopt;
    return std::wstring(static_cast<const wchar_t*>(value));
  }

private:
  const void* query(const wchar_t* path, UINT at_least) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block_.data(), path, &value, &length) || length < at_least) return nullptr;
    return value;
  }
  std::vector<char> block_;
};

// quenlit.exe loaded for its resources only.
class ResourceModule {
public:
  explicit ResourceModule(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ResourceModule() {
    if (module_) FreeLibrary(module_);
  }
  bool loaded() const { return module_ != nullptr; }
  bool has(const wchar_t* type, WORD id) const { return FindResourceW(module_, MAKEINTRESOURCEW(id), type); }
  std::string bytes(const wchar_t* type, WORD id) const {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    return data ? std::string(data, SizeofResource(module_, found)) : std::string();
  }

private:
  HMODULE module_;
};

std::string without_xml_comments(std::string xml) {
  for (size_t open; (open = xml.find("<!--")) != std::string::npos;) {
    const size_t close = xml.find("-->", open);
    xml.erase(open, close == std::string::npos ? std::string::npos : close + 3 - open);
  }
  return xml;
}

TEST(ProgramResources, VersionInformationCarriesTheProjectVersion) {
  VersionInformation info(program_path());
  ASSERT_TRUE(info.found()) << "no version information in " << from_wide(program_path());

  const VS_FIXEDFILEINFO* fixed = info.fixed();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const FourPartVersion expected = project_version();
  EXPECT_EQ(fixed->dwFileVersionMS, expected.ms);
  EXPECT_EQ(fixed->dwFileVersionLS, expected.ls);
  EXPECT_EQ(fixed->dwProductVersionMS, expected.ms);
  EXPECT_EQ(fixed->dwProductVersionLS, expected.ls);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // Simplified Chinese, Unicode texts.
  EXPECT_EQ(info.translation(), std::make_pair(WORD(0x0804), WORD(1200)));
  const std::wstring version = to_wide(QUENLIT_PROJECT_VERSION);
  EXPECT_EQ(info.text(L"FileVersion"), version);
  EXPECT_EQ(info.text(L"ProductVersion"), version);
  EXPECT_EQ(info.text(L"ProductName"), L"quenlit");
  EXPECT_EQ(info.text(L"OriginalFilename"), L"quenlit.exe");
  // Chinese that must come through the resource compiler as the same characters.
  EXPECT_EQ(info.text(L"FileDescription"), L"quenlit 种子搜索");
}

TEST(ProgramResources, ManifestNamesTheSupportedWindowsCommonControls6AndDpiAwareness) {
  ResourceModule program(program_path());
  ASSERT_TRUE(program.loaded());
  const std::string manifest = without_xml_comments(program.bytes(RT_MANIFEST, 1));
  ASSERT_FALSE(manifest.empty());

  const char* const supported[] = {
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
  };
  for (const char* id : supported) {
    EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + id + "\"/>"), std::string::npos) << id;
  }
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find(std::string("version=\"") + QUENLIT_PROJECT_VERSION + ".0\""), std::string::npos);
  // The window lays itself out for its display's DPI: per-monitor version 2,
  // with per-monitor and system awareness for the systems that lack it.
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
  EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

TEST(ProgramResources, TheIconIsKept) {
  ResourceModule program(program_path());
  ASSERT_TRUE(program.loaded());
  EXPECT_TRUE(program.has(RT_GROUP_ICON, IDI_QUENLIT));
}

}  // namespace
