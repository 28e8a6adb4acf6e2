#include "search/settings/site_settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "search/settings/ini_sections.h"
#include "search/settings/setting_keys.h"
#include "search/settings/settings_file_text.h"
#include "text/ascii.h"

namespace {

// Reads a site's keys (and, for the first site, the program's) over `site`,
// which holds its defaults, and tells each problem, for the first site or
// the named one.
void read_site_keys(const SiteSection& section, KeyTarget into, std::vector<SettingsProblem>& problems) {
  for (size_t i = 0; i < setting_key_count(); ++i) {
    const SettingKey& key = setting_key(i);
    const SeenKey& where = section.seen[i];
    if (where.line == 0) continue;
    if (where.again != 0) {
      problems.push_back(key_problem(SettingsProblemKind::kKeyTwice, where.again, &key, section.name));
      problems.back().earlier_line = where.line;
    } else if (std::optional<Text> problem = key.read(where.value, into)) {
      problems.push_back(key_problem(SettingsProblemKind::kValueWrong, where.line, &key, section.name));
      problems.back().detail = std::move(*problem);
    } else {
      continue;
    }
    // A key asked for in any way that cannot be taken (a wrong value,
    // written twice) is refused rather than left at its default.
    if (key.refuse) key.refuse(into);
  }
}

// [download] keys without a client= line name no client, so nothing can be
// sent: told at the first of them. (A client= line written wrongly is told
// as such.)
void tell_download_without_client(const SiteSection& section, std::vector<SettingsProblem>& problems) {
  const SettingKey* client = find_key("download", "client");
  if (!client || section.seen[setting_key_index(*client)].line != 0) return;
  size_t first_line = 0;
  for (size_t i = 0; i < setting_key_count(); ++i) {
    const size_t line = section.seen[i].line;
    if (line != 0 && setting_key(i).section == Text(client->section) && (first_line == 0 || line < first_line)) {
      first_line = line;
    }
  }
  if (first_line == 0) return;
  problems.push_back(key_problem(SettingsProblemKind::kDownloadWithoutClient, first_line, client));
}

// Whether `name` is already a site's, ASCII letters in either case.
bool name_taken(const SearchSettings& search, const Text& name) {
  return std::any_of(search.sites.begin(), search.sites.end(),
                     [&](const Site& site) { return equal_ignoring_ascii_case(site.name, name); });
}

void refuse_every_proxy(SearchSettings& search) {
  for (Site& site : search.sites) refuse_proxy(site);
}

// Whether a site's address was read wrongly (or written twice) among the
// problems from `first` on: the site is left out.
bool address_failed(const std::vector<SettingsProblem>& problems, size_t first) {
  const SettingKey* address = find_key("site", "address");
  return std::any_of(problems.begin() + static_cast<std::ptrdiff_t>(first), problems.end(),
                     [address](const SettingsProblem& problem) { return problem.key == address; });
}

}  // namespace

SiteSettings unreadable_site_settings(const Text& problem) {
  SiteSettings settings;
  // The built-in site, its proxy refused as well: whatever fetches it, it
  // never goes out straight past a proxy the file may ask for.
  Site site = built_in_site();
  refuse_proxy(site);
  settings.search.sites = {site};
  settings.search.file_unreadable = true;
  settings.problems.push_back(file_problem(SettingsProblemKind::kFileUnreadable, problem));
  return settings;
}

SiteSettings parse_site_settings(const std::string& file_bytes) {
  const SettingsFileText file = settings_file_text(file_bytes);
  if (!file.problem.empty()) return unreadable_site_settings(file.problem);
  SiteSettings settings;
  const FileSections read = read_sections(file.text, FileKind::kSettingsFile, settings.problems);
  const std::vector<SiteSection>& sections = read.sections;
  // The first site; each further one starts as a copy of it, so that a key
  // it leaves out (or gives wrongly) takes the first site's value.
  Site first = built_in_site();
  first.name.clear();
  read_site_keys(sections[0], KeyTarget{first, settings.search}, settings.problems);
  tell_download_without_client(sections[0], settings.problems);
  if (first.name.empty()) first.name = first.addresses.front().host;
  settings.search.sites = {first};
  for (size_t i = 1; i < sections.size(); ++i) {
    const SiteSection& section = sections[i];
    if (name_taken(settings.search, section.name)) {
      settings.problems.push_back(
          key_problem(SettingsProblemKind::kSameNameAsFirstSite, section.line, nullptr, section.name));
      settings.problems.back().earlier_line = sections[0].line_of("name");
      continue;
    }
    // Without an address of its own, a further site would ask the first
    // site's addresses again under another name.
    if (section.line_of("address") == 0) {
      settings.problems.push_back(
          key_problem(SettingsProblemKind::kFurtherSiteWithoutAddress, section.line, nullptr, section.name));
      continue;
    }
    Site further = first;
    further.name = section.name;
    SearchSettings unused;
    const size_t problems_before = settings.problems.size();
    read_site_keys(section, KeyTarget{further, unused}, settings.problems);
    // A further site whose address cannot be read is left out too.
    if (!address_failed(settings.problems, problems_before)) settings.search.sites.push_back(std::move(further));
  }
  // A proxy the file asks for where no site takes it may have been meant for
  // any of them: none goes out until the file is mended.
  if (read.proxy_untaken) refuse_every_proxy(settings.search);
  settings.proxy_refused_everywhere = read.proxy_untaken;
  return settings;
}

SiteFileRead parse_site_file(const Text& file_name_stem, const std::string& file_bytes,
                             const SiteSettings& settings_so_far) {
  SiteFileRead read;
  const SettingsFileText file = settings_file_text(file_bytes);
  if (!file.problem.empty()) {
    read.problems.push_back(file_problem(SettingsProblemKind::kSiteFileUnreadable, file.problem));
    return read;
  }
  const FileSections sections = read_sections(file.text, FileKind::kSiteFile, read.problems);
  const SiteSection& section = sections.sections[0];
  if (section.line_of("address") == 0) {
    read.problems.push_back(key_problem(SettingsProblemKind::kSiteFileWithoutAddress, 0, nullptr, file_name_stem));
    return read;
  }
  // A key it leaves out takes the first site's value, as a [site:名字]
  // section's does: the user's proxy among them.
  Site site = settings_so_far.search.sites.front();
  site.name = file_name_stem;
  SearchSettings unused;
  const size_t problems_before = read.problems.size();
  read_site_keys(section, KeyTarget{site, unused}, read.problems);
  if (address_failed(read.problems, problems_before)) return read;
  if (site.name.empty() || name_taken(settings_so_far.search, site.name)) {
    read.problems.push_back(
        key_problem(SettingsProblemKind::kSiteFileNameTaken, section.line_of("name"), nullptr, site.name));
    return read;
  }
  if (sections.proxy_untaken || settings_so_far.proxy_refused_everywhere) refuse_proxy(site);
  read.site = std::move(site);
  return read;
}
