#pragma once
// Whether a text taken from a result page is an info-hash, and so safe to put
// into a magnet link for the shell. The page is the site's (or whoever sits
// between it and the user): its hash cell may hold quotes, spaces, paths or
// further link parameters, which the program that opens magnet links would
// take as arguments of its own.
#include <optional>
#include <string>

#include "text/text.h"

// True for exactly 40 hexadecimal digits or exactly 32 base32 characters
// (A-Z and 2-7), either case; false for anything else, the empty text included.
bool is_info_hash(const Text& text);

// The 20 bytes an info-hash spells, hexadecimal or base32, either case: two
// spellings of one torrent give the same bytes. Nothing for a text that is
// no info-hash.
std::optional<std::string> info_hash_key(const Text& text);
