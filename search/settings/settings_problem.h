#pragma once
// One thing wrong with a settings file (quenlit.ini, or a site's own file in
// sites\): its kind and the facts that kind needs, as data. Its words are
// made only where the user is told (settings_messages.h), so that what
// follows from a problem is read from its kind, never from its text.
#include <cstddef>
#include <utility>

#include "search/settings/setting_keys.h"
#include "text/text.h"

enum class SettingsProblemKind {
  // The file as a whole (line 0):
  kFileUnreadable,      // quenlit.ini is there and cannot be read; `detail` says why
  kSiteFileUnreadable,  // a site's own file cannot be read; `detail` says why
  kSiteFileNameNotGbk,  // a site file's name holds characters GBK cannot write
  // A line that is no setting (`line_text`):
  kBadSectionHeader,  // "[" without its "]", or more than a comment after it
  kNotASetting,       // neither [节名] nor 名称=值; `key`: the proxy that "proxy ..." means
  kNoKeyName,         // nothing before the '='
  // Sections of further sites (`site`: its name):
  kFurtherSiteWithoutName,     // "[site:]" (`line_text`)
  kFurtherSiteTwice,           // first at `earlier_line`
  kSameNameAsFirstSite,        // `earlier_line`: [site]'s name=, 0 for its host name
  kFurtherSiteWithoutAddress,  // its section has no address=
  // Keys (`key`; `site`: the further site whose key it is, empty for the first):
  kProxyUntaken,           // a proxy= that no site takes
  kKeyNotInFurtherSite,    // a key of [site] alone, or of the program's sections
  kKeyBeforeSection,       // written before every section
  kKeyTwice,               // first at `earlier_line`
  kValueWrong,             // `detail`: what its reader found wrong
  kDownloadWithoutClient,  // [download] keys without client=, told at the first
  // A site's own file (`site`: the site's name):
  kSiteFileWithoutAddress,
  kSiteFileNameTaken,  // another site has its name
};

struct SettingsProblem {
  SettingsProblemKind kind = SettingsProblemKind::kFileUnreadable;
  std::size_t line = 0;             // 1-based; 0 for the file as a whole
  const SettingKey* key = nullptr;  // the key it is about
  Text site;                        // see the kinds
  std::size_t earlier_line = 0;     // where the same was written first
  // The line (without the blanks around it) as a message may quote it;
  // empty when it may hold a secret, which is never kept for a message.
  Text line_text;
  // Why, in the words of what found it (code page 936, no line number, no
  // full stop): a value's reader, or what could not read the file. Never a
  // secret.
  Text detail;
};

// A problem with the file as a whole, and why (for the kinds that say why).
inline SettingsProblem file_problem(SettingsProblemKind kind, Text detail = Text()) {
  SettingsProblem problem;
  problem.kind = kind;
  problem.detail = std::move(detail);
  return problem;
}

// A problem at line `line` of a key (null for a section's or a line's) and of
// a site (empty for the first).
inline SettingsProblem key_problem(SettingsProblemKind kind, std::size_t line, const SettingKey* key,
                                   Text site = Text()) {
  SettingsProblem problem;
  problem.kind = kind;
  problem.line = line;
  problem.key = key;
  problem.site = std::move(site);
  return problem;
}
