#pragma once
// The keys of quenlit.ini and of a site's own file, one table: each key's
// section, name, how its value is read and checked, and what the start-up
// message says of it without a sound value. A new key is one row of
// kSettingKeys in setting_keys.cpp.
#include <cstddef>
#include <optional>

#include "search/settings/site.h"
#include "text/text.h"

// ---- How each key's value is read and checked ----
// A reader stores a sound value and gives nothing, or gives what is wrong
// and stores nothing, so that the key keeps its default. A site's keys go
// into its Site; the keys of the whole program ([magnet], [history]) into
// the settings.
struct KeyTarget {
  Site& site;
  SearchSettings& search;
};
using ReadValue = std::optional<Text> (*)(const Text& value, KeyTarget into);

// ---- What a key that must not fall back to its default becomes ----
// A key whose default would do what the user meant to avoid is refused
// instead: a proxy asked for wrongly must not turn into a direct connection,
// which would show the site (and whoever watches the way to it) what the
// proxy was there to hide; a download client's address, proxy or login
// read wrongly must not send the login elsewhere, or without it.
using RefuseKey = void (*)(KeyTarget into);

// ---- The table of keys ----
// Each key lives in one section. [site] and [page] are the first site's, and
// a further site's [site:名字] section (or its own file) may hold each of
// their keys but name=; [magnet], [history] and [download] are the whole
// program's.
enum class KeyScope { kEverySite, kFirstSite, kProgram };
// What the start-up message says of a key without a sound value: its
// default, or a sentence of its own.
enum class NoteKind { kDefault, kSentence };

struct SettingKey {
  const char* section = "";  // lower case
  const char* name = "";     // lower case
  ReadValue read = nullptr;
  // The key without a sound value, for the start-up message: its default,
  // or the sentence that says what follows.
  const char* note = "";
  NoteKind note_kind = NoteKind::kDefault;
  RefuseKey refuse = nullptr;  // null: a problem leaves the default
  KeyScope scope = KeyScope::kEverySite;
  // A secret (a password, a key): its value is never shown, nor a line of
  // its section that is no setting, which may be one written wrongly.
  bool secret = false;
};

// The key of that name in that section (both lower case); null when none.
const SettingKey* find_key(const Text& section, const Text& name);

// The first key of that name in any section (a site's before the
// program's of the same name): for a key written before every section, or
// in a further site's section.
const SettingKey* find_key_by_name(const Text& name);

// Whether a section (lower case) holds keys of the whole program.
bool is_program_section(const Text& section);

// Whether a section (lower case) holds a secret's key, and whether a line
// begins with one's name (any case; after a section's header too): such a
// line, written wrongly, is told without its text.
bool section_holds_secrets(const Text& section);
bool names_a_secret(const Text& line);

// How many keys there are, each key by its place (0-based), and a key's
// place among them.
std::size_t setting_key_count();
const SettingKey& setting_key(std::size_t index);
std::size_t setting_key_index(const SettingKey& key);

// Leaves a site sending nothing: its proxy is asked for and cannot be used.
void refuse_proxy(Site& into);

// A tracker that may go into a magnet link: udp://, http:// or https://
// (either case) with a sound host (and port), and no blank or control byte.
bool is_tracker_address(const Text& tracker);
