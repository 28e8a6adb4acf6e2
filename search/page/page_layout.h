#pragma once
// The search site's layout: the path a result page is asked at and the six
// field patterns that pick its hits out. The program's own layout is built
// in; the settings file may describe another one (when a site changes its
// markup), each part checked before it is used.
#include <array>
#include <memory>
#include <optional>

#include "search/page/result_rows.h"
#include "text/text.h"

// Where the built-in site's links lead: a hit's page by its info-hash.
inline constexpr char kBuiltInDetailPath[] = "/{hash}.html";

// How a site writes its keyword into the address and its pages.
enum class TextEncoding { kGbk, kUtf8 };

struct PageLayout {
  // The path of a result page, with {keyword} and {page} once each.
  Text path;
  // The field patterns, in the order of kFields (title, date, size,
  // popularity, hash, link); group 1 of each is the field.
  std::array<Text, kFieldCount> patterns;
  // The keyword's bytes in the path: code page 936 as it stands (the
  // built-in site's way), or UTF-8, percent-escaped.
  TextEncoding keyword_encoding = TextEncoding::kGbk;
  // The page's bytes: UTF-8 (converted to code page 936), or code page 936
  // already.
  TextEncoding page_encoding = TextEncoding::kUtf8;
  // The path of a hit's own page on the site, with {hash} once; empty when
  // the site has none to open.
  Text detail_path = kBuiltInDetailPath;
};

// The built-in path and patterns.
PageLayout built_in_page_layout();

// What is wrong with a path template, for the user (code page 936, no full
// stop); nothing when it can be used: it starts with '/', holds {keyword} and
// {page} once each and no other {...}, and no space, '#' or control byte.
std::optional<Text> page_path_problem(const Text& path);

// Where {hash} stands in a detail path.
inline constexpr char kHashPlaceholder[] = "{hash}";

// What is wrong with the path of a hit's own page, for the user; nothing when
// it can be used: empty (the site has no such page), or starting with '/',
// holding {hash} once and otherwise only ASCII that an address may hold as it
// stands (no space, quote, control byte, '<', '>', '\\', '^', '`' or '|').
std::optional<Text> detail_path_problem(const Text& path);

// What is wrong with a field pattern: the engine's reason when it does not
// compile (as the worker compiles it: ignoring case, multiline), that it
// has no group 1, or that it matches the empty text (and so every place of a
// page); nothing when it can be used.
std::optional<Text> field_pattern_problem(const Text& pattern);
