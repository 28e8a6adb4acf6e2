#pragma once
// quenlit.ini, the optional settings file beside the program: which search
// site to ask, how long to wait, and the site's page layout. Platform-free:
// the file's bytes in, the settings and what is wrong with them out.
//
//   [site]
//   address=127.0.0.1:8765
//   ; or address=https://example.org (http:// or https://, then a host and
//   ; an optional port; nothing else)
//   ; several addresses, separated by spaces, are tried in turn:
//   ; address=https://a.example.org b.example.org:8080
//   proxy=system
//   ; direct (the default), system, or an HTTP proxy host:port, optionally
//   ; http://user:password@host:port (search/proxy_setting.h)
//   timeout=30
//   ; seconds, 1 to 600: the time limit for connecting, sending and each
//   ; wait for more of the answer (30 when left out)
//
//   [page]
//   path=/search/{keyword}_ctime_{page}.html
//   title=... date=... size=... popularity=... hash=... link=...
//   ; the six field patterns, each with a group 1 (the field)
//
// The file is UTF-8 (with or without a byte-order mark), code page 936 or
// UTF-16 with its byte-order mark (settings_file_text.h);
// lines end in CR LF, LF or a lone CR. Blank lines and lines starting with
// ';' or '#' are skipped; section and key names ignore case and the spaces
// around them and around values; other sections and other keys are left
// alone, so that a newer file still works here. Every key is one row of the
// table in site_settings.cpp; a value that is not sound is told (its line
// and what is wrong) and that key keeps its default, while the rest of the
// file is taken as given.
#include <string>
#include <vector>

#include "search/page_layout.h"
#include "search/proxy_setting.h"
#include "text/text.h"

// One thing wrong with the file.
struct SettingsProblem {
  std::size_t line = 0;  // 1-based; 0 for the file as a whole
  Text key;              // the key that keeps its default ("address"); empty for a line that is no setting
  Text what;             // for the user: code page 936, no line number, no full stop
};

struct SiteSettings {
  // Every address of `address=`, in the file's order, each "http://host",
  // "http://host:port", "https://host" or "https://host:port"; empty when the
  // file names none (or names them wrongly): the built-in site.
  std::vector<Text> origins;
  // The first of them; empty when there are none.
  Text origin() const { return origins.empty() ? Text() : origins.front(); }
  // The fetch time limit in seconds; 0 when the file gives none: the default.
  int timeout_seconds = 0;
  // How the site is reached; direct when the file gives no proxy (or gives
  // it wrongly).
  ProxySetting proxy;
  // The page layout: built in, with whatever the file's [page] gives instead.
  PageLayout page = built_in_page_layout();
  std::vector<SettingsProblem> problems;
};

SiteSettings parse_site_settings(const std::string& file_bytes);

// One address value (already trimmed), as the file's `address=` holds it:
// the origin, or what is wrong with it.
struct SiteAddress {
  Text origin;
  Text problem;
};
SiteAddress parse_site_address(const Text& address);

// A space-separated list of addresses (already trimmed), each read by
// parse_site_address; the first problem found, if any.
struct SiteAddresses {
  std::vector<Text> origins;
  Text problem;
};
SiteAddresses parse_site_address_list(const Text& addresses);

// "第 2 行：" + what, or what alone for the file as a whole.
Text settings_problem_text(const SettingsProblem& problem);

// The start-up message for a file with problems: names the file, each problem
// with its line, and what the program uses instead.
Text site_settings_message(const Text& file_path, const std::vector<SettingsProblem>& problems,
                           const Text& default_origin);
