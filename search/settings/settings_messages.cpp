#include "search/settings/settings_messages.h"

#include <string>

#include "search/download/download_client.h"
#include "search/fetch/proxy_setting.h"
#include "search/settings/quoted_value.h"
#include "search/settings/setting_keys.h"

namespace {

Text line_label(std::size_t number) { return "第 " + std::to_string(number) + " 行"; }

// How a message names a section of a further site: "[site:乙站]".
Text further_site_label(const Text& name) { return "[site:" + name + "]"; }

// A line that is no setting, as a message names it: quoted, unless it may
// hold a secret.
Text shown_line(const SettingsProblem& problem) {
  return problem.line_text.empty() ? Text("这一行（内容不显示）") : quoted(problem.line_text);
}

// What is wrong, for the user: code page 936, no line number, no full stop.
Text problem_words(const SettingsProblem& problem) {
  const SettingKey* key = problem.key;
  const Text key_name = key ? key->name : "";
  const Text key_section = key ? "[" + Text(key->section) + "]" : Text();
  switch (problem.kind) {
    case SettingsProblemKind::kFileUnreadable:
      return problem.detail;
    case SettingsProblemKind::kSiteFileUnreadable:
      return problem.detail + "，这个网站没有用上";
    case SettingsProblemKind::kSiteFileNameNotGbk:
      return "文件名中有 GBK 写不出的字符，请改个名字，这个网站没有用上";
    case SettingsProblemKind::kBadSectionHeader:
      return shown_line(problem) + "不是 [节名] 的样子，到下一个节名之前的行都没有用上";
    case SettingsProblemKind::kNotASetting:
      return shown_line(problem) + "既不是 [节名]，也不是 名称=值";
    case SettingsProblemKind::kNoKeyName:
      return shown_line(problem) + "的等号前没有名称";
    case SettingsProblemKind::kFurtherSiteWithoutName:
      return quoted(problem.line_text) + "中没有网站的名字，这一节没有用上";
    case SettingsProblemKind::kFurtherSiteTwice:
      return further_site_label(problem.site) + " 写了两次（" + line_label(problem.earlier_line) + "和" +
             line_label(problem.line) + "），后一节没有用上";
    case SettingsProblemKind::kSameNameAsFirstSite:
      return further_site_label(problem.site) + " 与 [site] 的网站同名（" +
             (problem.earlier_line != 0 ? line_label(problem.earlier_line) + "的 name" : Text("它的主机名")) +
             "），这一节没有用上";
    case SettingsProblemKind::kFurtherSiteWithoutAddress:
      return further_site_label(problem.site) + " 中没有写 address，这一节没有用上";
    case SettingsProblemKind::kProxyUntaken:
      return "proxy 没有用上（要写在 [site] 或 [site:名字] 之下）";
    case SettingsProblemKind::kKeyNotInFurtherSite:
      if (key && key->scope == KeyScope::kFirstSite) {
        return key_name + " 只能写在 [site] 中（" + further_site_label(problem.site) + " 的名字就是网站名）";
      }
      return key_name + " 只能写在 " + key_section + " 中";
    case SettingsProblemKind::kKeyBeforeSection:
      return key_name + " 要写在 " + key_section + " 之下";
    case SettingsProblemKind::kKeyTwice:
      return (problem.site.empty() ? key_section : further_site_label(problem.site)) + " 中 " + key_name +
             " 写了两次（" + line_label(problem.earlier_line) + "和" + line_label(problem.line) + "）";
    case SettingsProblemKind::kValueWrong:
      return problem.detail;
    case SettingsProblemKind::kDownloadWithoutClient:
      return key_section + " 中没有写 " + key_name + "（" + download_client_words() + "）";
    case SettingsProblemKind::kSiteFileWithoutAddress:
      return "文件中没有写 address，这个网站没有用上";
    case SettingsProblemKind::kSiteFileNameTaken:
      return "网站名" + quoted(problem.site) + "已经有别的网站用了，这个网站没有用上";
  }
  return Text();
}

// What the program does instead of each problem, a sentence a line: which
// sites it leaves out, which keys take their defaults or another site's
// values, and what it refuses.
struct InsteadSentences {
  bool whole_file = false;    // the file could not be read
  bool default_site = false;  // the first site's address could not be read
  Text left_out;              // further sites left out: “乙站”、“丙站”
  Text other_keys;            // the first site's keys at their defaults
  Text further_keys;          // further sites' keys at the first site's values
  Text sentences;             // keys' own sentences, each ending in "。"
};

void add_once(Text& list, const Text& item, const char* separator) {
  if (list.find(item) == Text::npos) list += (list.empty() ? "" : separator) + item;
}

// A key as the message names it: with its section where a site's key has
// the same name ("[download] timeout").
Text key_label(const SettingKey& key) {
  return find_key_by_name(key.name) == &key ? Text(key.name) : "[" + Text(key.section) + "] " + key.name;
}

// Whether a key written where it is not read goes without its value: not
// for a key of the program's that refuses its part when read wrongly, since
// nothing of it was read, so nothing is refused (the line only went unused).
bool unread_key_goes_without(const SettingKey& key) { return !(key.scope == KeyScope::kProgram && key.refuse); }

// What follows from `key` going without its value (read wrongly, written
// twice or where it is not read) for the site `site` (empty: the first).
void key_goes_without(const SettingKey& key, const Text& site, InsteadSentences& instead) {
  if (&key == find_key("site", "address")) {
    if (site.empty()) {
      instead.default_site = true;
    } else {
      add_once(instead.left_out, "“" + site + "”", "、");
    }
  } else if (key.note_kind == NoteKind::kSentence) {
    add_once(instead.sentences, key.note + Text("。"), "\r\n");
  } else if (!site.empty()) {
    add_once(instead.further_keys, site + " 的 " + key.name, "，");
  } else {
    add_once(instead.other_keys, key_label(key) + Text("（") + key.note + "）", "，");
  }
}

InsteadSentences instead_of(const std::vector<SettingsProblem>& problems) {
  InsteadSentences instead;
  for (const SettingsProblem& problem : problems) {
    switch (problem.kind) {
      case SettingsProblemKind::kFileUnreadable:
      case SettingsProblemKind::kSiteFileUnreadable:
      case SettingsProblemKind::kSiteFileNameNotGbk:
        instead.whole_file = true;
        break;
      case SettingsProblemKind::kFurtherSiteWithoutAddress:
      case SettingsProblemKind::kSiteFileWithoutAddress:
        add_once(instead.left_out, "“" + problem.site + "”", "、");
        break;
      case SettingsProblemKind::kKeyNotInFurtherSite:
      case SettingsProblemKind::kKeyBeforeSection:
        if (problem.key && unread_key_goes_without(*problem.key)) key_goes_without(*problem.key, problem.site, instead);
        break;
      case SettingsProblemKind::kNotASetting:  // a proxy meant, or nothing
      case SettingsProblemKind::kProxyUntaken:
      case SettingsProblemKind::kKeyTwice:
      case SettingsProblemKind::kValueWrong:
      case SettingsProblemKind::kDownloadWithoutClient:
        if (problem.key) key_goes_without(*problem.key, problem.site, instead);
        break;
      case SettingsProblemKind::kBadSectionHeader:
      case SettingsProblemKind::kNoKeyName:
      case SettingsProblemKind::kFurtherSiteWithoutName:
      case SettingsProblemKind::kFurtherSiteTwice:
      case SettingsProblemKind::kSameNameAsFirstSite:
      case SettingsProblemKind::kSiteFileNameTaken:
        break;
    }
  }
  return instead;
}

// The message's head, each problem on a line of its own, and a blank line.
Text problems_listed(const Text& head, const std::vector<SettingsProblem>& problems) {
  Text message = head + "\r\n";
  for (const SettingsProblem& problem : problems) message += settings_problem_text(problem) + "。\r\n";
  return message + "\r\n";
}

}  // namespace

Text settings_problem_text(const SettingsProblem& problem) {
  const Text words = problem_words(problem);
  return problem.line == 0 ? words : line_label(problem.line) + "：" + words;
}

Text site_settings_message(const Text& file_path, const std::vector<SettingsProblem>& problems,
                           const Text& default_origin) {
  const InsteadSentences instead = instead_of(problems);
  Text after;
  const auto say = [&after](const Text& sentence) { after += (after.empty() ? "" : "\r\n") + sentence; };
  if (instead.whole_file) say("改好（或删掉）这个文件之前，搜索一律不发出。");
  if (instead.default_site) say("这次将使用默认的搜索网站 " + default_origin + "。");
  if (!instead.left_out.empty()) say("这次不搜索网站" + instead.left_out + "。");
  if (!instead.other_keys.empty()) say("这次使用默认值：" + instead.other_keys + "。");
  if (!instead.further_keys.empty()) say("这次沿用 [site] 中的值：" + instead.further_keys + "。");
  if (!instead.sentences.empty()) say(instead.sentences);
  if (after.empty()) say("写错的行没有用上，其余的设置照常使用。");
  return problems_listed("设置文件 " + file_path + " 有误：", problems) + after;
}

Text site_file_message(const Text& file_path, const SiteFileRead& read) {
  const InsteadSentences instead = instead_of(read.problems);
  Text after;
  const auto say = [&after](const Text& sentence) { after += (after.empty() ? "" : "\r\n") + sentence; };
  if (!read.site) {
    say("这次不搜索这个网站。");
  } else {
    if (!instead.other_keys.empty() || !instead.further_keys.empty()) {
      say("没有用上的设置沿用 quenlit.ini 中第一个网站的值。");
    }
    if (read.site->proxy.kind == ProxySetting::Kind::kUnusable) {
      say("代理设置有误：改好这个文件之前，这个网站的搜索不发出（不会改为直接连接）。");
    }
    if (!instead.sentences.empty() && read.site->proxy.kind != ProxySetting::Kind::kUnusable) say(instead.sentences);
  }
  if (after.empty()) say("写错的行没有用上，其余的设置照常使用。");
  return problems_listed("网站文件 " + file_path + " 有误：", read.problems) + after;
}
