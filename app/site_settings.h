#pragma once
// quenlit.ini, the optional settings file beside the program, says which
// search site to ask. Platform-free: the file's bytes in, the site or what is
// wrong with the file out.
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
// The file is UTF-8 (with or without a byte-order mark) or code page 936;
// lines end in CR LF, LF or a lone CR. Blank lines and lines starting with ';' or '#' are skipped; section and key
// names ignore case and the spaces around them and around values; sections
// other than [site] and keys other than address, proxy and timeout are left alone, so that a
// newer file still works here.
#include <string>
#include <vector>

#include "search/proxy_setting.h"
#include "text/text.h"

struct SiteSettings {
  // "http://host", "http://host:port", "https://host" or "https://host:port";
  // empty when the file names no site or has a problem.
  Text origin;
  // What is wrong with the file, for the user (code page 936, no full stop at
  // the end); empty when the file is sound.
  Text problem;
  // The fetch time limit in seconds; 0 when the file gives none or has a problem.
  int timeout_seconds = 0;
  // Every address of `address=`, in the file's order (the first is `origin`).
  std::vector<Text> origins;
  // How the site is reached; direct when the file gives no proxy or has a problem.
  ProxySetting proxy;
};

SiteSettings parse_site_settings(const std::string& file_bytes);

// One address value (already trimmed), as the file's `address=` holds it.
SiteSettings parse_site_address(const Text& address);

// A space-separated list of addresses (already trimmed), each read by
// parse_site_address; the first problem found, if any.
struct SiteAddresses {
  std::vector<Text> origins;
  Text problem;
};
SiteAddresses parse_site_address_list(const Text& addresses);

// The start-up message for a file with a problem: names the file and what is
// wrong, and says which site the program asks instead.
Text site_settings_message(const Text& file_path, const Text& problem, const Text& default_origin);
