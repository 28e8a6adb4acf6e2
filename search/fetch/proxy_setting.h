#pragma once
// How the program reaches the search site: directly, through the system's
// proxy settings, or through a named HTTP proxy (for http pages and, with
// CONNECT, for https ones). The settings file's `proxy=` value is read here;
// each site carries its own (search/settings/site.h).
//
//   proxy=direct                        (also when the key is left out)
//   proxy=system                        Windows' own proxy settings
//   proxy=127.0.0.1:7890                an HTTP proxy: host and port
//   proxy=http://user:password@host:port  with a login, answered when the
//                                       proxy asks for one; '%XX' in the
//                                       login stands for that byte
// A value that names a proxy wrongly leaves the proxy unusable: nothing is
// sent at all, rather than straight to the site past the proxy the user
// asked for.
#include "text/text.h"

struct ProxySetting {
  // kUnusable: a proxy was asked for and cannot be used; no fetch goes out.
  enum class Kind { kDirect, kSystem, kNamed, kUnusable };
  Kind kind = Kind::kDirect;
  // kNamed only:
  Text host;      // a name, an IPv4 address or an IPv6 address in brackets
  Text port;      // 1 to 65535, decimal
  Text user;      // empty: no login
  Text password;  // never shown anywhere

  bool operator==(const ProxySetting& other) const {
    return kind == other.kind && host == other.host && port == other.port && user == other.user &&
           password == other.password;
  }
};

struct ProxySettingRead {
  ProxySetting setting;  // unusable when there is a problem
  // What is wrong with the value, for the user (code page 936, no line
  // number, no full stop, never the password); empty when it is sound.
  Text problem;
};

// A `proxy=` value, already trimmed.
ProxySettingRead read_proxy_setting(const Text& value);
