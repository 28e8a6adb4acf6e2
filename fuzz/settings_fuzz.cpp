// Reads arbitrary bytes as quenlit.ini (UTF-16 among its encodings), as a
// site's own file, as an address list and as a proxy value: nothing may crash, hang or read out of bounds; whatever the file
// holds, the settings that come out are ones the program can use (a sound
// path, patterns that compile), every problem names a line of the file, and
// what is taken reads again as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "search/settings/quoted_value.h"
#include "search/settings/setting_keys.h"
#include "search/settings/settings_messages.h"
#include "search/settings/site_settings.h"
#include "search/page/page_layout.h"
#include "search/fetch/proxy_setting.h"
#include "search/settings/site.h"
#include "search/fetch/site_address.h"
#include "search/download/download_client.h"

namespace {

Text as_is(const Text& value) { return value; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const SiteSettings settings = parse_site_settings(bytes);
  if (settings.search.sites.empty()) std::abort();
  for (const Site& site : settings.search.sites) {
    if (page_path_problem(site.layout.path) || detail_path_problem(site.layout.detail_path)) std::abort();
    for (const Text& pattern : site.layout.patterns) {
      if (field_pattern_problem(pattern)) std::abort();
    }
    if (site.addresses.empty() || site.name.empty()) std::abort();
    for (const SiteAddress& address : site.addresses) {
      const SiteAddressRead again = read_site_address(address_text(address), as_is);
      if (!again.address || !(*again.address == address)) std::abort();
    }
  }
  for (const Text& tracker : settings.search.trackers) {
    if (!is_tracker_address(tracker)) std::abort();
  }
  if (settings.search.history_keep < 0 || settings.search.history_keep > kMostHistoryKeep) std::abort();
  // A download client is one the program can ask: a sound address and
  // time limit; one asked for through a proxy that cannot be used is refused.
  const DownloadClientSettings& download = settings.search.download;
  if (download.timeout_seconds < kLeastFetchTimeoutSeconds || download.timeout_seconds > kMostFetchTimeoutSeconds) {
    std::abort();
  }
  if (download.kind && download.target("").host.empty()) std::abort();
  if (download.proxy.kind == ProxySetting::Kind::kUnusable && !download.refused) std::abort();
  // The same bytes as a site's own file: a site only with a sound address
  // and a name of its own, and a message either way.
  const SiteFileRead own = parse_site_file("x", bytes, settings);
  if (own.site && (own.site->addresses.empty() || own.site->name.empty())) std::abort();
  if (!own.site && own.problems.empty()) std::abort();
  if (!own.problems.empty() && site_file_message("x.ini", own).empty()) std::abort();

  size_t lines = 1;
  for (char c : bytes) lines += c == '\n' || c == '\r';
  for (const SettingsProblem& problem : settings.problems) {
    if (problem.line > lines || settings_problem_text(problem).empty()) std::abort();
    // What a reader found wrong, or why the file cannot be read, is said.
    const bool says_why =
        problem.kind == SettingsProblemKind::kValueWrong || problem.kind == SettingsProblemKind::kFileUnreadable;
    if (says_why && problem.detail.empty()) std::abort();
  }
  if (!settings.problems.empty()) {
    const Text message = site_settings_message("quenlit.ini", settings.problems, "http://h");
    if (message.empty()) std::abort();
  }

  const SiteAddressesRead list = read_site_addresses(bytes, quoted);
  if (list.problem.empty() == list.addresses.empty()) std::abort();

  const ProxySettingRead proxy = read_proxy_setting(bytes);
  if (proxy.problem.empty() && proxy.setting.kind == ProxySetting::Kind::kNamed) {
    const ProxySettingRead again = read_proxy_setting(proxy.setting.host + ":" + proxy.setting.port);
    if (!again.problem.empty() || again.setting.host != proxy.setting.host || again.setting.port != proxy.setting.port) {
      std::abort();
    }
  }
  // A proxy or a site address with a login never has its password repeated
  // in what is said (checked for passwords of letters and digits, which
  // neither the mask nor the message's own words can spell, and which appear
  // nowhere else).
  const size_t at = bytes.rfind('@');
  const size_t scheme = bytes.find("://");
  const size_t colon = bytes.find(':', scheme == std::string::npos ? 0 : scheme + 3);
  if (at != std::string::npos && colon < at && at - colon > 8) {
    const std::string password = bytes.substr(colon + 1, at - colon - 1);
    bool alnum = true;
    for (char c : password) alnum = alnum && ((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
    const bool elsewhere = bytes.find(password) < colon || bytes.find(password, at) != std::string::npos;
    if (alnum && !elsewhere) {
      if (proxy.problem.find(password) != Text::npos || list.problem.find(password) != Text::npos) std::abort();
    }
  }
  // Nor is a secret's: what follows "secret" or "password" at a line's
  // start and a separator ('=', ':', a blank) (a value of letters and
  // digits, longer than 8, found nowhere else in the file) never shows in
  // the start-up message.
  if (!settings.problems.empty()) {
    const Text message = site_settings_message("quenlit.ini", settings.problems, "http://h");
    const auto separator = [](char c) { return c == '=' || c == ':' || c == ' ' || c == '\t'; };
    for (const char* key : {"secret", "password"}) {
      for (size_t found = bytes.find(key); found != std::string::npos; found = bytes.find(key, found + 1)) {
        size_t line_start = found;
        while (line_start > 0 && (bytes[line_start - 1] == ' ' || bytes[line_start - 1] == '\t')) --line_start;
        if (line_start > 0 && bytes[line_start - 1] != '\n' && bytes[line_start - 1] != '\r') continue;
        size_t start = found + std::string(key).size();
        if (start >= bytes.size() || !separator(bytes[start])) continue;
        while (start < bytes.size() && separator(bytes[start])) ++start;
        size_t end = start;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || ((bytes[end] | 0x20) >= 'a' && (bytes[end] | 0x20) <= 'z'))) {
          ++end;
        }
        const std::string value = bytes.substr(start, end - start);
        if (value.size() <= 8 || bytes.find(value) != start || bytes.find(value, end) != std::string::npos) continue;
        if (message.find(value) != Text::npos) std::abort();
      }
    }
  }
  return 0;
}
