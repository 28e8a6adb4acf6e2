#pragma once
// The host and port of an address the user writes in the settings file: the
// search site's or a proxy's.
#include <optional>

#include "text/text.h"

// A host name or IPv4 address (letters, digits, '-', '.', '_'), or an IPv6
// address in brackets.
bool is_host_name(const Text& host);

// 1 to 65535 in at most five decimal digits, written again without leading
// zeros; nothing otherwise.
std::optional<Text> port_number(const Text& port);
