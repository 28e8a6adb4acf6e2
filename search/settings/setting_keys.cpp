/*
 * Keeps every settings key in one constexpr table, kSettingKeys, joined from the site keys, one
 * generated row per page field, and the layout and program keys. Each row pairs a section and name
 * with a reader that either stores a checked value through KeyTarget or returns the user's
 * message, plus a note and an optional refuse hook. Lookups scan the rows in order, so row order
 * decides which key a shared name finds. A key's index is its place in the table, which
 * SiteSection::seen uses to slot each key.
 */
#include "search/settings/setting_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "search/download/download_client.h"
#include "search/fetch/fetch_limits.h"
#include "search/fetch/host_port.h"
#include "search/fetch/page_address.h"
#include "search/fetch/proxy_setting.h"
#include "search/fetch/site_address.h"
#include "search/page/page_layout.h"
#include "search/page/result_rows.h"
#include "search/settings/quoted_value.h"
#include "text/ascii.h"
#include "text/characters.h"
#include "text/decimal.h"

namespace {

// read_site_addresses quotes values in its problem text through quoted, so any password before an
// '@' shows as ***. The site's addresses are replaced only when no problem came back.
std::optional<Text> read_addresses(const Text& value, KeyTarget into) {
  SiteAddressesRead read = read_site_addresses(value, quoted);
  if (!read.problem.empty()) return read.problem;
  into.site.addresses = std::move(read.addresses);
  return std::nullopt;
}

// A proxy= value, a site's or the download client's (proxy_setting.h).
std::optional<Text> read_proxy_value(const Text& value, ProxySetting& into) {
  // Shared by [site] proxy= and [download] proxy=. The target is replaced whole only when
  // read_proxy_setting reports no problem, so a bad value leaves it as it was.
  ProxySettingRead read = read_proxy_setting(value);
  if (!read.problem.empty()) return read.problem;
  into = std::move(read.setting);
  return std::nullopt;
}

std::optional<Text> read_proxy(const Text& value, KeyTarget into) { return read_proxy_value(value, into.site.proxy); }

// A timeout= value: whole seconds within the fetch's bounds.
std::optional<Text> read_seconds(const Text& value, int& into) {
  // Both timeout keys share this check. The message names the two bounds from fetch_limits.h, so
  // it follows them if they change.
  const std::optional<long> seconds =
      decimal_in_range(value, 4, kLeastFetchTimeoutSeconds, kMostFetchTimeoutSeconds);
  if (!seconds) {
    return "timeout 的值" + quoted(value) + "不是 " + std::to_string(kLeastFetchTimeoutSeconds) + " 到 " +
           std::to_string(kMostFetchTimeoutSeconds) + " 之间的秒数";
  }
  into = static_cast<int>(*seconds);
  return std::nullopt;
}

std::optional<Text> read_timeout(const Text& value, KeyTarget into) {
  return read_seconds(value, into.site.timeout_seconds);
}

std::optional<Text> read_page_path(const Text& value, KeyTarget into) {
  // page_path_problem gives only the reason. The key name and the quoted value are put in front of
  // it here, and a sound path is stored unchanged.
  if (std::optional<Text> problem = page_path_problem(value)) return "path 的值" + quoted(value) + "不能用：" + *problem;
  into.site.layout.path = value;
  return std::nullopt;
}

std::optional<Text> read_detail_path(const Text& value, KeyTarget into) {
  if (std::optional<Text> problem = detail_path_problem(value)) {
    return "detail 的值" + quoted(value) + "不能用：" + *problem;
  }
  into.site.layout.detail_path = value;
  return std::nullopt;
}

// There is one instantiation per field index, so each row built by field_keys has its own function
// pointer that writes only patterns[kField]. Its message starts with that field's key name.
template <size_t kField>
std::optional<Text> read_field_pattern(const Text& value, KeyTarget into) {
  if (std::optional<Text> problem = field_pattern_problem(value)) return kFields[kField].key + Text(" 的") + *problem;
  into.site.layout.patterns[kField] = value;
  return std::nullopt;
}

std::optional<Text> read_name(const Text& value, KeyTarget into) {
  if (value.empty()) return Text("name 的值是空的");
  into.site.name = value;
  return std::nullopt;
}

// "gbk" or "utf-8", either case; the names Windows users meet for them too.
std::optional<TextEncoding> encoding_named(const Text& value) {
  // Only ASCII letters are folded, so "GBK", "Utf8" and "CP936" match. Any other spelling gives
  // nothing, and the reader reports it.
  const Text name = lower_ascii(value);
  if (name == "gbk" || name == "gb2312" || name == "cp936") return TextEncoding::kGbk;
  if (name == "utf-8" || name == "utf8") return TextEncoding::kUtf8;
  return std::nullopt;
}

std::optional<Text> read_keyword_encoding(const Text& value, KeyTarget into) {
  const std::optional<TextEncoding> encoding = encoding_named(value);
  if (!encoding) return "keyword_encoding 的值" + quoted(value) + "只能是 gbk 或 utf-8";
  into.site.layout.keyword_encoding = *encoding;
  return std::nullopt;
}

std::optional<Text> read_page_encoding(const Text& value, KeyTarget into) {
  const std::optional<TextEncoding> encoding = encoding_named(value);
  if (!encoding) return "page_encoding 的值" + quoted(value) + "只能是 utf-8 或 gbk";
  into.site.layout.page_encoding = *encoding;
  return std::nullopt;
}

// Each tracker that can go into a magnet link is kept, in the order given;
// those that cannot are named together. A shell limits a command's length,
// so there are at most kMostTrackers of at most kMostTrackerBytes each.
constexpr size_t kMostTrackers = 40;
constexpr size_t kMostTrackerBytes = 200;

std::optional<Text> read_trackers(const Text& value, KeyTarget into) {
  Text refused;
  size_t too_many = 0;
  into.search.trackers.clear();
  for (const std::string_view piece : split_ascii(value, " \t")) {
    if (piece.empty()) continue;  // a run of blanks
    const Text tracker(piece);
    // Once 40 are kept, every later piece is only counted, sound or not: 45 sound pieces keep 40
    // and report the other 5.
    if (into.search.trackers.size() == kMostTrackers) {
      ++too_many;
    } else if (tracker.size() <= kMostTrackerBytes && is_tracker_address(tracker)) {
      into.search.trackers.push_back(tracker);
    } else {
      refused += (refused.empty() ? "" : "、") + quoted(tracker);
    }
  }
  Text problem;
  if (!refused.empty()) {
    problem = "tracker " + refused + "不能用（要以 udp://、http:// 或 https:// 开头，带主机名，不超过 " +
              std::to_string(kMostTrackerBytes) + " 个字节）";
  }
  if (too_many != 0) {
    problem += (problem.empty() ? "" : "；") + Text("tracker 最多 ") + std::to_string(kMostTrackers) + " 个，后面的 " +
               std::to_string(too_many) + " 个没有用上";
  }
  if (problem.empty()) return std::nullopt;
  return problem;
}

std::optional<Text> read_history_keep(const Text& value, KeyTarget into) {
  const std::optional<long> keep = decimal_in_range(value, 4, 0, kMostHistoryKeep);
  if (!keep) return "keep 的值" + quoted(value) + "不是 0 到 " + std::to_string(kMostHistoryKeep) + " 之间的数";
  into.search.history_keep = static_cast<int>(*keep);
  return std::nullopt;
}

// ---- [download] ----

std::optional<Text> read_download_client(const Text& value, KeyTarget into) {
  const std::optional<DownloadClientKind> kind = download_client_named(value);
  if (!kind) return "client 的值" + quoted(value) + "只能是 " + download_client_words();
  into.search.download.kind = kind;
  return std::nullopt;
}

std::optional<Text> read_download_address(const Text& value, KeyTarget into) {
  // Follows the same pattern as address=: read_client_address quotes through quoted, and the
  // address is stored only when there is no problem.
  ClientAddressRead read = read_client_address(value, quoted);
  if (!read.problem.empty()) return read.problem;
  into.search.download.address = std::move(read.address);
  return std::nullopt;
}

// A login's value goes to the client as it stands, so a control byte in
// it is refused; what is wrong is told without the value. HTTP's basic
// login ends a user's name at its first ':', so the name may hold none.
std::optional<Text> login_problem(const char* key, const Text& value, bool is_user_name) {
  // Only bytes below 0x20 and 0x7F count as control bytes. GBK's bytes of 0x80 and above pass, so
  // Chinese names are kept.
  for (char c : value) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return key + Text(" 的值中有控制字符（值不显示）");
  }
  if (is_user_name && find_char(value, ':') != Text::npos) return key + Text(" 的值中不能有“:”");
  return std::nullopt;
}

// These are named arrays because a pointer template argument cannot point to a string literal.
// read_download_login tells user= apart by comparing pointers with kUserKey.
constexpr char kSecretKey[] = "secret";
constexpr char kUserKey[] = "user";
constexpr char kPasswordKey[] = "password";

// secret=, user= and password= of [download].
template <const char* kKey, Text DownloadClientSettings::*kField>
std::optional<Text> read_download_login(const Text& value, KeyTarget into) {
  // kKey == kUserKey compares addresses, so only the user= row forbids ':'. kField picks which
  // DownloadClientSettings member is written.
  if (std::optional<Text> problem = login_problem(kKey, value, kKey == kUserKey)) return problem;
  into.search.download.*kField = value;
  return std::nullopt;
}

std::optional<Text> read_download_name(const Text& value, KeyTarget into) {
  if (value.empty()) return Text("name 的值是空的");
  into.search.download.name = value;
  return std::nullopt;
}

std::optional<Text> read_download_proxy(const Text& value, KeyTarget into) {
  return read_proxy_value(value, into.search.download.proxy);
}

std::optional<Text> read_download_timeout(const Text& value, KeyTarget into) {
  return read_seconds(value, into.search.download.timeout_seconds);
}

void refuse_site_proxy(KeyTarget into) { refuse_proxy(into.site); }

void refuse_download_client(KeyTarget into) { into.search.download.refused = true; }

constexpr const char kProxyRefusedNote[] = "代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）";
constexpr const char kDownloadUnsetNote[] = "下载工具没有用上：改好 quenlit.ini 之前，不能发送到下载工具";
constexpr const char kDownloadRefusedNote[] = "下载工具的设置有误：改好 quenlit.ini 之前，不会发送到下载工具";

// These rows come first, so find_key_by_name returns the site's name, proxy and timeout before
// [download]'s keys of the same names. A bad proxy= calls refuse_site_proxy rather than falling
// back.
constexpr std::array kSiteKeys = {
    SettingKey{"site", "name", read_name, "网站的主机名", NoteKind::kDefault, nullptr, KeyScope::kFirstSite},
    SettingKey{"site", "address", read_addresses, "程序内置的搜索网站"},
    SettingKey{"site", "proxy", read_proxy, kProxyRefusedNote, NoteKind::kSentence, refuse_site_proxy},
    SettingKey{"site", "timeout", read_timeout, "30 秒"},
    SettingKey{"page", "path", read_page_path, kBuiltInPagePath},
};

// Expands to one [page] row per entry of kFields. Each row names that field's key and reads
// through read_field_pattern of its own index.
template <size_t... kField>
constexpr std::array<SettingKey, sizeof...(kField)> field_keys(std::index_sequence<kField...>) {
  return {{SettingKey{"page", kFields[kField].key, read_field_pattern<kField>, "程序内置的模式"}...}};
}

// The final true on secret= and password= marks them secret; user= is not marked. Download rows
// with refuse_download_client refuse the client when read wrongly, while client= has no hook.
constexpr std::array kLayoutAndProgramKeys = {
    SettingKey{"page", "keyword_encoding", read_keyword_encoding, "gbk"},
    SettingKey{"page", "page_encoding", read_page_encoding, "utf-8"},
    SettingKey{"page", "detail", read_detail_path, kBuiltInDetailPath},
    SettingKey{"magnet", "trackers", read_trackers, "写对了的 tracker 照常放进磁力链接，其余的没有用上",
               NoteKind::kSentence, nullptr, KeyScope::kProgram},
    SettingKey{"history", "keep", read_history_keep, "50 个", NoteKind::kDefault, nullptr, KeyScope::kProgram},
    SettingKey{"download", "client", read_download_client, kDownloadUnsetNote, NoteKind::kSentence, nullptr,
               KeyScope::kProgram},
    SettingKey{"download", "address", read_download_address, kDownloadRefusedNote, NoteKind::kSentence,
               refuse_download_client, KeyScope::kProgram},
    SettingKey{"download", kSecretKey, read_download_login<kSecretKey, &DownloadClientSettings::secret>,
               kDownloadRefusedNote, NoteKind::kSentence, refuse_download_client, KeyScope::kProgram, true},
    SettingKey{"download", kUserKey, read_download_login<kUserKey, &DownloadClientSettings::user>,
               kDownloadRefusedNote, NoteKind::kSentence, refuse_download_client, KeyScope::kProgram},
    SettingKey{"download", kPasswordKey, read_download_login<kPasswordKey, &DownloadClientSettings::password>,
               kDownloadRefusedNote, NoteKind::kSentence, refuse_download_client, KeyScope::kProgram, true},
    SettingKey{"download", "name", read_download_name, "下载工具自己的名字", NoteKind::kDefault, nullptr,
               KeyScope::kProgram},
    SettingKey{"download", "proxy", read_download_proxy, kDownloadRefusedNote, NoteKind::kSentence,
               refuse_download_client, KeyScope::kProgram},
    SettingKey{"download", "timeout", read_download_timeout, "15 秒", NoteKind::kDefault, nullptr,
               KeyScope::kProgram},
};

template <size_t kA, size_t kB, size_t kC>
constexpr std::array<SettingKey, kA + kB + kC> joined(const std::array<SettingKey, kA>& a,
                                                      const std::array<SettingKey, kB>& b,
                                                      const std::array<SettingKey, kC>& c) {
  // all{} relies on SettingKey's member defaults. The loops copy a, b and c end to end, so the
  // table runs: site keys, field rows, then the rest.
  std::array<SettingKey, kA + kB + kC> all{};
  for (size_t i = 0; i < kA; ++i) all[i] = a[i];
  for (size_t i = 0; i < kB; ++i) all[kA + i] = b[i];
  for (size_t i = 0; i < kC; ++i) all[kA + kB + i] = c[i];
  return all;
}

// Every key: a site's, one row for each of the fields of kFields, the
// layout's others and the program's.
constexpr auto kSettingKeys = joined(kSiteKeys, field_keys(std::make_index_sequence<kFieldCount>()),
                                     kLayoutAndProgramKeys);

}  // namespace

// Every text field is emptied and the kind set to kUnusable, so nothing of the bad value is kept.
void refuse_proxy(Site& into) { into.proxy = ProxySetting{ProxySetting::Kind::kUnusable, "", "", "", ""}; }

// This is a linear scan with exact comparison, so callers must lower-case both names: "Site" would
// not match.
const SettingKey* find_key(const Text& section, const Text& name) {
  for (const SettingKey& key : kSettingKeys) {
    if (section == key.section && name == key.name) return &key;
  }
  return nullptr;
}

const SettingKey* find_key_by_name(const Text& name) {
  for (const SettingKey& key : kSettingKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

bool is_program_section(const Text& section) {
  for (const SettingKey& key : kSettingKeys) {
    if (key.scope == KeyScope::kProgram && section == key.section) return true;
  }
  return false;
}

bool section_holds_secrets(const Text& section) {
  for (const SettingKey& key : kSettingKeys) {
    if (key.secret && section == key.section) return true;
  }
  return false;
}

bool names_a_secret(const Text& line) {
  // The line's first word, after a section's header if it has one
  // ("password hunter2", "secret: x", "[download] password=x").
  size_t start = line.find_first_not_of(" \t");
  // Example: "  [download] Password = x" starts at '[', moves to 'P' after ']', takes "Password",
  // lowers it to "password" and finds a secret row. A '[' with no ']' gives false.
  if (start != Text::npos && line[start] == '[') {
    const size_t close = find_char(line, ']', start);
    start = close == Text::npos ? Text::npos : line.find_first_not_of(" \t", close + 1);
  }
  if (start == Text::npos) return false;
  // The word stops at the first byte that is not an ASCII letter, digit or '_', so "secret:" and
  // "password=" yield the bare name.
  size_t end = start;
  while (end < line.size() && (is_ascii_letter(line[end]) || is_ascii_digit(line[end]) || line[end] == '_')) ++end;
  const Text word = lower_ascii(line.substr(start, end - start));
  for (const SettingKey& key : kSettingKeys) {
    if (key.secret && word == key.name) return true;
  }
  return false;
}

std::size_t setting_key_count() { return kSettingKeys.size(); }

const SettingKey& setting_key(std::size_t index) { return kSettingKeys.at(index); }

// The index is a pointer difference from the table's start. The key must be a row of kSettingKeys,
// as find_key and setting_key return, or the index means nothing.
std::size_t setting_key_index(const SettingKey& key) { return static_cast<std::size_t>(&key - kSettingKeys.data()); }

bool is_tracker_address(const Text& tracker) {
  const size_t scheme_end = tracker.find("://");
  if (scheme_end == Text::npos) return false;
  const Text scheme = lower_ascii(tracker.substr(0, scheme_end));
  if (scheme != "udp" && scheme != "http" && scheme != "https") return false;
  const size_t host_start = scheme_end + 3;
  // find_first_of gives npos when none of '/', '?' or '#' follows; std::min turns that into the
  // string's end.
  const size_t host_end = std::min(tracker.find_first_of("/?#", host_start), tracker.size());
  const HostPortRead host = read_host_port(tracker.substr(host_start, host_end - host_start), "");
  if (host.host.empty() || !host.problem.empty()) return false;
  for (char c : tracker) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  }
  return true;
}
