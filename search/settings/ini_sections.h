#pragma once
// A settings file's text sorted into its sites' sections, line by line: for
// each site, where each of its keys was written and with what value. Nothing
// is read into a site here (site_settings.cpp does that); what is wrong with
// a line itself (no section header, no 名称=值, a key where it is not read)
// is told as a problem.
//
// A line ends at CR LF, LF or a lone CR, as Notepad shows it. Blank lines and
// lines starting with ';' or '#' are skipped; a header may be followed by a
// comment ("[site] ; 主站"). Section and key names ignore case and the blanks
// around them; a value is taken without the blanks around it. Sections and
// keys of no site are passed over.
#include <cstddef>
#include <vector>

#include "search/settings/setting_keys.h"
#include "search/settings/settings_problem.h"
#include "text/text.h"

// Where a key was seen in the file: the first line and its value, and the
// second line when it was written again.
struct SeenKey {
  std::size_t line = 0;  // 0: not seen
  std::size_t again = 0;
  Text value;
};

// The keys one site's sections gave: [site] and [page] (and the program's
// sections) for the first site, [site:名字] for each further one.
struct SiteSection {
  Text name;              // empty for the first site
  std::size_t line = 0;   // where its section starts
  std::vector<SeenKey> seen = std::vector<SeenKey>(setting_key_count());  // by setting_key_index

  // The line where the key of that name was first seen; 0 when it was not.
  std::size_t line_of(const char* key_name) const;
};

// Which sections a file may hold: quenlit.ini every one; a site's own file
// only [site] and [page], for its one site.
enum class FileKind { kSettingsFile, kSiteFile };

struct FileSections {
  std::vector<SiteSection> sections;  // [0]: the first site (or the site file's); the rest in the file's order
  // A proxy= (or "proxy ...") line that no site takes: told, and it refuses
  // every site of the file, since it may have been meant for any of them.
  bool proxy_untaken = false;
};

// The file's lines sorted into sites, each problem of a line added to `problems`.
FileSections read_sections(const Text& text, FileKind kind, std::vector<SettingsProblem>& problems);
