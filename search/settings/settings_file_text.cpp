/*
 * Turns the settings file's raw bytes into the program's code page 936 text, or gives a reason the
 * file cannot be read. A UTF-16 byte-order mark sends the rest to utf16_file_text, which rebuilds
 * the units, checks them and converts them. Otherwise zero bytes refuse the file, and a UTF-8 mark
 * is stripped before converting. Unmarked bytes are converted when they are valid UTF-8 and kept
 * as they are when not.
 */
#include "search/settings/settings_file_text.h"

#include <string>
#include <string_view>

#include "text/code_page.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

bool starts_with(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

SettingsFileText refused(const Text& what) { return SettingsFileText{Text(), what}; }

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 after its byte-order mark. A file cut short (an odd byte count), a
// surrogate without its partner or a zero character is no text Notepad
// writes: the file is refused whole rather than read in part, since what it
// would give is unknown.
SettingsFileText utf16_file_text(std::string_view bytes, bool big_endian) {
  const Text encoding = big_endian ? "UTF-16 BE（Unicode big endian）" : "UTF-16 LE（Unicode）";
  if (bytes.size() % 2 != 0) {
    // The reported count adds back the two-byte mark, giving the whole file's size.
    return refused("文件存为 " + encoding + "编码，但字节数是奇数（" + std::to_string(bytes.size() + 2) +
                   " 字节），文件不完整");
  }
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first);
  }
  size_t line = 1;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    // Lines are counted as Notepad shows them: a lone CR or LF ends one, and CR LF ends one only
    // once, at its LF.
    if (unit == u'\n' || (unit == u'\r' && (i + 1 == units.size() || units[i + 1] != u'\n'))) ++line;
    if (unit == u'\0') return refused("文件的第 " + std::to_string(line) + " 行中有零字符");
    // A valid pair skips its low unit, so only unpaired surrogates reach the refusal.
    if (is_high_surrogate(unit) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      return refused("文件存为 " + encoding + "编码，但第 " + std::to_string(line) + " 行中有不成对的代理项（不是完整的字符）");
    }
  }
  return SettingsFileText{utf16_to_gbk(units), Text()};
}

}  // namespace

SettingsFileText settings_file_text(const std::string& bytes) {
  const std::string_view view(bytes);
  if (starts_with(view, kUtf16LittleMark)) return utf16_file_text(view.substr(kUtf16LittleMark.size()), false);
  if (starts_with(view, kUtf16BigMark)) return utf16_file_text(view.substr(kUtf16BigMark.size()), true);
  // This check comes after the UTF-16 marks, since UTF-16 text holds zero bytes for every ASCII
  // character.
  if (bytes.find('\0') != std::string::npos) {
    return refused("文件中有零字节（也许存成了没有字节顺序标记的 UTF-16），请存为 UTF-8、GBK 或 UTF-16（Unicode）编码");
  }
  if (starts_with(view, kUtf8Mark)) return SettingsFileText{utf8_to_gbk(view.substr(kUtf8Mark.size())), Text()};
  return SettingsFileText{is_utf8(bytes) ? utf8_to_gbk(bytes) : bytes, Text()};
}
