// The parser: pattern text to a RegexSyntaxTree (regex_syntax_tree.h). It
// reads groups, classes, escapes and quantifiers by recursive descent, never
// deeper than kMaxPatternNesting, and tells the first fault it meets, where
// it is, in the words the pattern's writer reads.
#include "regex/regex_parser.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

using Kind = RegexNodeKind;
using Node = RegexNode;

const std::pair<char16_t, char16_t> kDigits[] = {{u'0', u'9'}};
const std::pair<char16_t, char16_t> kWord[] = {{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
const std::pair<char16_t, char16_t> kSpace[] = {
    {0x09, 0x0D}, {0x20, 0x20}, {0xA0, 0xA0}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029},
    {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}};

template <size_t N>
void add_ranges(CharClass& cls, const std::pair<char16_t, char16_t> (&ranges)[N], bool complement) {
  if (!complement) {
    cls.ranges.insert(cls.ranges.end(), ranges, ranges + N);
    return;
  }
  char16_t next = 0;
  bool open = true;
  for (const auto& r : ranges) {
    if (r.first > next) cls.ranges.emplace_back(next, static_cast<char16_t>(r.first - 1));
    if (r.second == 0xFFFF) {
      open = false;
      break;
    }
    next = static_cast<char16_t>(r.second + 1);
  }
  if (open) cls.ranges.emplace_back(next, 0xFFFF);
}

// \d \D \w \W \s \S: adds the escape's characters; false for any other letter.
bool add_class_escape(CharClass& cls, char16_t letter) {
  switch (letter) {
    case u'd': case u'D': add_ranges(cls, kDigits, letter == u'D'); return true;
    case u'w': case u'W': add_ranges(cls, kWord, letter == u'W'); return true;
    case u's': case u'S': add_ranges(cls, kSpace, letter == u'S'); return true;
    default: return false;
  }
}

int hex_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
class Parser {
public:
  Parser(std::u16string_view pattern, RegexSyntaxTree& tree) : p_(pattern), tree_(tree) {
    tree_ = RegexSyntaxTree();
    total_groups_ = count_groups();
  }

  // Fills the tree; false when the pattern is not valid.
  bool parse() {
    const int root = parse_alternation(0);
    if (ok_ && i_ != p_.size()) fail("“)”前面没有与它配对的“(”");
    if (!ok_) return false;
    tree_.root = root;
    tree_.group_count = next_group_ - 1;
    return true;
  }
  const RegexSyntaxError& error() const { return error_; }

private:
  int count_groups() const {
    int groups = 0;
    bool in_class = false;
    for (size_t i = 0; i < p_.size(); ++i) {
      const char16_t c = p_[i];
      if (c == u'\\') {
        ++i;
      } else if (in_class) {
        if (c == u']') in_class = false;
      } else if (c == u'[') {
        in_class = true;
      } else if (c == u'(' && !(i + 1 < p_.size() && p_[i + 1] == u'?')) {
        ++groups;
      }
    }
    return groups;
  }

  int add(Node node) {
    tree_.nodes.push_back(std::move(node));
    return static_cast<int>(tree_.nodes.size()) - 1;
  }
  // The first failure is the one the pattern's writer is told.
  int fail(const char* reason) { return fail_at(i_, reason); }
  // A failure told where what it is about begins: an unclosed '(' or '[', a
  // quantifier, a range.
  int fail_at(size_t position, const char* reason) {
    if (ok_) error_ = RegexSyntaxError{position, reason};
    ok_ = false;
    return -1;
  }
  bool at_end() const { return i_ >= p_.size(); }
  char16_t peek() const { return p_[i_]; }

  int parse_alternation(int depth) {
    Node alt;
    alt.kind = Kind::Alt;
    alt.kids.push_back(parse_sequence(depth));
    while (ok_ && !at_end() && peek() == u'|') {
      ++i_;
      alt.kids.push_back(parse_sequence(depth));
    }
    if (!ok_) return -1;
    if (alt.kids.size() == 1) return alt.kids[0];
    return add(std::move(alt));
  }

  int parse_sequence(int depth) {
    Node seq;
    seq.kind = Kind::Seq;
    while (ok_ && !at_end() && peek() != u'|' && peek() != u')') {
      const int term = parse_term(depth);
      if (term >= 0) seq.kids.push_back(term);
    }
    if (!ok_) return -1;
    if (seq.kids.size() == 1) return seq.kids[0];
    return add(std::move(seq));
  }

  // {m}, {m,}, {m,n} at i_; false (and i_ unchanged) when the text is no quantifier.
  bool parse_braces(int& min, int& max) {
    size_t j = i_ + 1;
    auto number = [&](int& value) {
      const size_t from = j;
      long long v = 0;
      while (j < p_.size() && p_[j] >= u'0' && p_[j] <= u'9') {
        v = std::min<long long>(v * 10 + (p_[j] - u'0'), INT_MAX);
        ++j;
      }
      value = static_cast<int>(v);
      return j > from;
    };
    if (!number(min)) return false;
    max = min;
    if (j < p_.size() && p_[j] == u',') {
      ++j;
      if (!number(max)) max = -1;
    }
    if (j >= p_.size() || p_[j] != u'}') return false;
    i_ = j + 1;
    return true;
  }

  int parse_term(int depth) {
    const int groups_before = next_group_;
    int atom = parse_atom(depth);
    if (!ok_) return -1;
    bool quantified = false;
    while (!at_end()) {
      int min = 0, max = 0;
      const size_t quantifier_at = i_;
      const char16_t c = peek();
      if (c == u'*') {
        min = 0, max = -1, ++i_;
      } else if (c == u'+') {
        min = 1, max = -1, ++i_;
      } else if (c == u'?') {
        min = 0, max = 1, ++i_;
      } else if (c == u'{' && parse_braces(min, max)) {
      } else {
        break;
      }
      // Nothing to repeat, or a quantifier on a quantifier.
      if (atom < 0) return fail_at(quantifier_at, "量词前面没有可以重复的内容");
      if (quantified) return fail_at(quantifier_at, "量词后面又跟了一个量词");
      const Kind kind = tree_.nodes[atom].kind;
      if (kind == Kind::LineStart || kind == Kind::LineEnd || kind == Kind::WordB || kind == Kind::NotWordB) {
        return fail_at(quantifier_at, "^、$、\\b 和 \\B 不能重复");
      }
      if (max != -1 && min > max) return fail_at(quantifier_at, "{m,n} 中 m 大于 n");
      Node repeat;
      repeat.kind = Kind::Repeat;
      repeat.min = min;
      repeat.max = max;
      repeat.first_group = groups_before;
      repeat.end_group = next_group_;
      if (!at_end() && peek() == u'?') {
        repeat.greedy = false;
        ++i_;
      }
      repeat.kids.push_back(atom);
      atom = add(std::move(repeat));
      quantified = true;
    }
    return atom;
  }

  int char_node(char16_t c) {
    Node n;
    n.kind = Kind::Char;
    n.ch = c;
    return add(std::move(n));
  }

  int class_node(CharClass cls) {
    tree_.classes.push_back(std::move(cls));
    Node n;
    n.kind = Kind::Class;
    n.index = static_cast<int>(tree_.classes.size()) - 1;
    return add(std::move(n));
  }

  int simple_node(Kind kind) {
    Node n;
    n.kind = kind;
    return add(std::move(n));
  }

  int parse_atom(int depth) {
    const char16_t c = peek();
    switch (c) {
      case u'^':
        ++i_;
        return simple_node(Kind::LineStart);
      case u'$':
        ++i_;
        return simple_node(Kind::LineEnd);
      case u'.':
        ++i_;
        return simple_node(Kind::Any);
      case u'(':
        return parse_group(depth);
      case u'[':
        return parse_class();
      case u'\\':
        return parse_escape();
      case u'*':
      case u'+':
      case u'?':
        return fail("量词前面没有可以重复的内容");
      case u'{': {
        int min = 0, max = 0;
        const size_t at = i_;
        if (parse_braces(min, max)) return fail("量词前面没有可以重复的内容");
        i_ = at + 1;
        return char_node(c);
      }
      default:
        ++i_;
        return char_node(c);
    }
  }

  int parse_group(int depth) {
    if (depth + 1 > kMaxPatternNesting) return fail("括号套得太深（最多 200 层）");
    const size_t open = i_;
    ++i_;
    Node group;
    group.kind = Kind::Group;
    if (!at_end() && peek() == u'?') {
      if (i_ + 1 >= p_.size()) return fail("“(?”后面缺少“:”、“=”或“!”");
      const char16_t kind = p_[i_ + 1];
      if (kind == u':') {
        group.index = -1;
      } else if (kind == u'=' || kind == u'!') {
        group.kind = Kind::Look;
        group.negative = kind == u'!';
      } else {
        return fail("“(?”后面只能是“:”、“=”或“!”");
      }
      i_ += 2;
    } else {
      group.index = next_group_++;
    }
    const int body = parse_alternation(depth + 1);
    if (!ok_) return -1;
    if (at_end() || peek() != u')') return fail_at(open, "“(”没有与它配对的“)”");
    ++i_;
    group.kids.push_back(body);
    return add(std::move(group));
  }

  // One escape outside a class; i_ at the backslash.
  int parse_escape() {
    if (i_ + 1 >= p_.size()) return fail("模式以单独的“\\”结尾");
    const char16_t c = p_[i_ + 1];
    i_ += 2;
    CharClass cls;
    if (add_class_escape(cls, c)) return class_node(std::move(cls));
    if (c == u'b') return simple_node(Kind::WordB);
    if (c == u'B') return simple_node(Kind::NotWordB);
    if (c >= u'1' && c <= u'9') {
      // A back-reference when such a group exists, else an octal escape or the digit.
      size_t j = i_ - 1;
      long long n = 0;
      while (j < p_.size() && p_[j] >= u'0' && p_[j] <= u'9' && n <= total_groups_) n = n * 10 + (p_[j++] - u'0');
      if (n <= total_groups_) {
        i_ = j;
        Node ref;
        ref.kind = Kind::BackRef;
        ref.index = static_cast<int>(n);
        return add(std::move(ref));
      }
    }
    i_ -= 2;
    return char_node(escaped_char());
  }

  // The character of an escape that stands for one character; i_ at the backslash.
  char16_t escaped_char() {
    const char16_t c = p_[i_ + 1];
    i_ += 2;
    switch (c) {
      case u'n': return u'\n';
      case u'r': return u'\r';
      case u't': return u'\t';
      case u'f': return u'\f';
      case u'v': return u'\v';
      case u'x':
        if (i_ + 1 < p_.size() && hex_value(p_[i_]) >= 0 && hex_value(p_[i_ + 1]) >= 0) {
          const char16_t v = static_cast<char16_t>(hex_value(p_[i_]) * 16 + hex_value(p_[i_ + 1]));
          i_ += 2;
          return v;
        }
        return c;
      case u'u':
        if (i_ + 3 < p_.size() && hex_value(p_[i_]) >= 0 && hex_value(p_[i_ + 1]) >= 0 &&
            hex_value(p_[i_ + 2]) >= 0 && hex_value(p_[i_ + 3]) >= 0) {
          int v = 0;
          for (int k = 0; k < 4; ++k) v = v * 16 + hex_value(p_[i_ + k]);
          i_ += 4;
          return static_cast<char16_t>(v);
        }
        return c;
      case u'c':
        if (i_ < p_.size() && ((p_[i_] >= u'a' && p_[i_] <= u'z') || (p_[i_] >= u'A' && p_[i_] <= u'Z'))) {
          return static_cast<char16_t>(p_[i_++] % 32);
        }
        // No control letter: the backslash stands for itself and the c follows.
        --i_;
        return u'\\';
      default:
        if (c >= u'0' && c <= u'7') {
          // Octal: up to three digits, at most 0377.
          int v = c - u'0';
          for (int k = 0; k < 2 && i_ < p_.size() && p_[i_] >= u'0' && p_[i_] <= u'7' && v * 8 + (p_[i_] - u'0') <= 0377; ++k) {
            v = v * 8 + (p_[i_++] - u'0');
          }
          return static_cast<char16_t>(v);
        }
        return c;
    }
  }

  int parse_class() {
    const size_t open = i_;
    ++i_;
    CharClass cls;
    if (!at_end() && peek() == u'^') {
      cls.negated = true;
      ++i_;
    }
    // One item: a character (returned) or a class escape (added, -1 returned).
    auto item = [&]() -> int {
      const char16_t c = peek();
      if (c != u'\\') {
        ++i_;
        return c;
      }
      if (i_ + 1 >= p_.size()) return -2;
      const char16_t e = p_[i_ + 1];
      if (add_class_escape(cls, e)) {
        i_ += 2;
        return -1;
      }
      if (e == u'b') {  // a backspace inside a class
        i_ += 2;
        return 0x08;
      }
      return escaped_char();
    };
    // A dash with more of the class after it; one just before ']' is a character.
    auto dash_inside = [&]() { return i_ + 1 < p_.size() && peek() == u'-' && p_[i_ + 1] != u']'; };
    while (!at_end() && peek() != u']') {
      const size_t first_at = i_;
      const int first = item();
      if (first == -2) return fail_at(open, "“[”没有与它配对的“]”");
      if (first == -1) {
        // A class escape cannot start a range either: a dash after it is
        // itself a character, and the atom after that dash stands alone, as
        // in "[\d-a-c]" (digits, '-', 'a', 'c'), just as "[a-\d]" is 'a', '-'
        // and digits.
        if (dash_inside()) {
          ++i_;
          cls.ranges.emplace_back(u'-', u'-');
          const int atom = item();
          if (atom == -2) return fail_at(open, "“[”没有与它配对的“]”");
          if (atom != -1) cls.ranges.emplace_back(static_cast<char16_t>(atom), static_cast<char16_t>(atom));
        }
        continue;
      }
      if (dash_inside()) {
        ++i_;
        const int last = item();
        if (last == -2) return fail_at(open, "“[”没有与它配对的“]”");
        if (last == -1) {
          // A class escape cannot end a range: the dash is itself a character.
          cls.ranges.emplace_back(static_cast<char16_t>(first), static_cast<char16_t>(first));
          cls.ranges.emplace_back(u'-', u'-');
          continue;
        }
        if (last < first) return fail_at(first_at, "[x-y] 的范围颠倒了");
        cls.ranges.emplace_back(static_cast<char16_t>(first), static_cast<char16_t>(last));
      } else {
        cls.ranges.emplace_back(static_cast<char16_t>(first), static_cast<char16_t>(first));
      }
    }
    if (at_end()) return fail_at(open, "“[”没有与它配对的“]”");
    ++i_;
    return class_node(std::move(cls));
  }

  std::u16string_view p_;
  RegexSyntaxTree& tree_;
  size_t i_ = 0;
  bool ok_ = true;
  RegexSyntaxError error_;
  int next_group_ = 1;
  int total_groups_ = 0;
};

}  // namespace

bool parse_regex(std::u16string_view pattern, RegexSyntaxTree& out, RegexSyntaxError* error) {
  Parser parser(pattern, out);
  if (!parser.parse()) {
    if (error) *error = parser.error();
    return false;
  }
  return true;
}
