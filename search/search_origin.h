#pragma once
// Where the search worker asks for result pages: one or more origins, each a
// scheme, the search site's host and an optional port, with no path
// ("http://127.0.0.1:8765", "https://example.org"). Set once at start-up from
// the settings file; until then, and without one, the build's
// QUENLIT_SEARCH_HOST over http.
#include <vector>

#include "text/text.h"

// "http://" + QUENLIT_SEARCH_HOST.
Text default_search_origin();

// The first origin in force. Safe to call from any thread.
Text search_origin();

// The origins in the order the next search tries them: the one that
// answered last first (see search/address_rotation.h). Safe from any thread.
std::vector<Text> search_origins();

// Later searches start with `origin`, which has just answered.
void note_answering_origin(const Text& origin);

// Makes search_origin() give `origin` from now on; an empty text brings back
// the default.
void set_search_origin(const Text& origin);

// Several origins, tried in this order at first; none brings back the default.
void set_search_origins(const std::vector<Text>& origins);
