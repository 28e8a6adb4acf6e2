/*
 * Builds the built-in page layout and checks the parts of a layout the user writes in the
 * settings. Each check returns a message for the first problem found, or nothing when the part is
 * sound. A page path must hold {keyword} and {page} once each, and a detail path must hold {hash}
 * once. A field pattern must compile, have a group 1 and refuse the empty text.
 */
#include "search/page/page_layout.h"

#include <string>
#include <string_view>

#include "regex/regex_engine.h"
#include "search/fetch/page_address.h"
#include "search/page/result_rows.h"
#include "text/characters.h"
#include "text/code_page.h"

namespace {

size_t count_of(std::string_view text, std::string_view what) {
  size_t count = 0;
  // Each search resumes past the previous match, so occurrences never overlap.
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

}  // namespace

PageLayout built_in_page_layout() {
  PageLayout layout;
  layout.path = kBuiltInPagePath;
  // This copy relies on kFields holding at least as many entries as patterns, in the same order.
  for (size_t i = 0; i < layout.patterns.size(); ++i) layout.patterns[i] = *kFields[i].pattern;
  return layout;
}

std::optional<Text> page_path_problem(const Text& path) {
  if (path.empty() || path[0] != '/') return Text("路径要以“/”开头");
  // Stepping by character keeps a trail byte of a two-byte character from being taken for a space,
  // '#' or '{'.
  for (size_t i = 0; i < path.size(); i = next_char(path, i)) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c == ' ' || c == '\t') return Text("路径中不能有空格（关键词中的空格程序会自己写成 %20）");
    if (c == '#') return Text("路径中不能有“#”（“#”后面的部分不会发给网站）");
    if (c < 0x20 || c == 0x7F) return Text("路径中有控制字符");
    if (c == '{') {
      const std::string_view rest = std::string_view(path).substr(i);
      // rfind(x, 0) == 0 is a prefix test, so a '{' passes only where one of the two placeholders
      // starts.
      if (rest.rfind(kKeywordPlaceholder, 0) != 0 && rest.rfind(kPagePlaceholder, 0) != 0) {
        const size_t close = find_char(path, '}', i);
        const Text name = close == Text::npos ? path.substr(i) : path.substr(i, close - i + 1);
        return "路径中的“" + name + "”不是 {keyword} 或 {page}";
      }
    }
  }
  for (const char* placeholder : {kKeywordPlaceholder, kPagePlaceholder}) {
    const size_t count = count_of(path, placeholder);
    if (count != 1) {
      return "路径中要有一个 " + Text(placeholder) + (count == 0 ? "，现在没有" : "，现在有 " + std::to_string(count) + " 个");
    }
  }
  return std::nullopt;
}

std::optional<Text> detail_path_problem(const Text& path) {
  if (path.empty()) return std::nullopt;
  if (path[0] != '/') return Text("路径要以“/”开头");
  // This loop walks single bytes: any byte of 0x7F or above is refused, so no multibyte character
  // can pass.
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    // What the shell is handed is an address a browser reads as it stands.
    if (c <= ' ' || c >= 0x7F || Text("\"<>\\^`|").find(static_cast<char>(c)) != Text::npos) {
      return Text("路径中只能有英文字母、数字和网址中的符号（不能有空格、引号、<、>、\\、^、`、|）");
    }
    if (c == '{' && std::string_view(path).substr(i).rfind(kHashPlaceholder, 0) != 0) {
      return Text("路径中的“{”只能是 {hash} 的一部分");
    }
    // The six bytes ending at this '}' must equal the hash placeholder; the test i < 5 keeps the
    // substring from starting before the path.
    if (c == '}' && (i < 5 || std::string_view(path).substr(i - 5, 6) != kHashPlaceholder)) {
      return Text("路径中的“}”只能是 {hash} 的一部分");
    }
  }
  const size_t count = count_of(path, kHashPlaceholder);
  if (count != 1) {
    return "路径中要有一个 {hash}" + Text(count == 0 ? "，现在没有" : "，现在有 " + std::to_string(count) + " 个");
  }
  return std::nullopt;
}

std::optional<Text> field_pattern_problem(const Text& pattern) {
  if (pattern.empty()) return Text("模式是空的");
  RegexOptions options;
  options.ignore_case = true;
  options.multiline = true;
  options.global = true;
  RegexSyntaxError error;
  // The error position is 0-based, so it is shown to the user plus one.
  const auto compiled = CompiledRegex::compile(gbk_to_utf16(pattern), options, &error);
  if (!compiled) {
    return "模式在第 " + std::to_string(error.position + 1) + " 个字符处有误：" + error.reason;
  }
  if (compiled->group_count() < 1) return Text("模式中没有分组 1：要取的内容写在第一对圆括号 ( ) 里");
  // A pattern that matches nothing at all matches at every place of a page:
  // the title would make a hit of each, any other field take nothing.
  if (compiled->execute(std::u16string_view()).size() != 0) {
    return Text("模式能匹配空的文字，那样页面的每一处都算一个匹配");
  }
  return std::nullopt;
}
