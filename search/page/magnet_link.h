#pragma once
// The magnet links of an info-hash: the short one the collected records hold,
// and a hit's full link, which adds its title and the trackers to it.
#include <cstddef>
#include <optional>
#include <vector>

#include "text/text.h"

// "magnet:?xt=urn:btih:" + hash + "&xl": the hash goes in as it stands (no
// escaping, no change of case, no check), and the xl parameter has no value.
Text magnet_link(const Text& hash);

// How many characters of a title the full link holds: enough to name the
// torrent in a client, short enough for any command line.
inline constexpr std::size_t kLinkTitleCharacters = 200;

// A hit's full link: magnet_link(hash), then "&dn=" and the title (cut at
// kLinkTitleCharacters characters, where a character ends), then "&tr=" and
// each tracker, in order. Every value is written as link_value writes it, so
// nothing in a title or tracker can end its value or add a parameter. A
// program that reads only the hash still reads it. Nothing when `hash` is no
// info-hash: a page's hash cell never reaches the shell unchecked.
std::optional<Text> full_magnet_link(const Text& hash, const Text& title, const std::vector<Text>& trackers);

// A text (code page 936) as a value in a link: its UTF-8 bytes, each one but
// A-Z, a-z, 0-9, '-', '.', '_' and '~' written as %XX with upper-case hex.
Text link_value(const Text& text);
