#pragma once
// Windows' proxy settings may list hosts that are reached without the proxy
// (Internet Options' "do not use the proxy server for addresses beginning
// with"). Which party a failure is told of depends on it: a site on the list
// is connected to directly, so its failure is the site's, not the proxy's.
#include "text/text.h"

// Whether `host` is on `bypass_list` as Windows reads it: entries separated
// by ';' or blanks, each a host that may hold '*' for any run of characters
// (either case), optionally after "http://" or "https://"; "<local>" stands
// for every name without a dot. An entry with a port matches no bare host.
bool host_bypasses_proxy(const Text& bypass_list, const Text& host);
