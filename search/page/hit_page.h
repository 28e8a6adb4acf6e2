#pragma once
// The address of a hit's own page on the site that gave it: the site's
// address, then its layout's detail path with the hit's info-hash in it. The
// address goes to the shell, which hands it to the browser on its command
// line, so it is built only from a checked hash and leaves the site never.
#include <optional>

#include "search/fetch/site_address.h"
#include "search/page/page_layout.h"
#include "text/text.h"

// address_text(site) + `detail_path` with the hash for each {hash}. The
// settings let only a sound path through (detail_path_problem); all the same,
// bytes a browser would escape itself (a space, a quote, control bytes, '<', '>',
// '\', '^', '`', '{', '|', '}', and every byte of a character beyond ASCII,
// taken as its UTF-8) are written as %XX, so the address stays one word of a
// command line. Nothing when `hash` is no info-hash, when the path is empty
// (the site has no page to open), or when it is no path from the site's root
// (it must start with '/', or the address could name another host).
std::optional<Text> hit_page_address(const SiteAddress& site, const Text& detail_path, const Text& hash);
