#pragma once
// quenlit.ini's bytes as the program's text, in whichever encoding Notepad
// saved it: UTF-8 with or without a byte-order mark, code page 936 ("ANSI" on
// a Chinese Windows), or UTF-16 little or big endian with its byte-order mark
// ("Unicode", "Unicode big endian"). Platform-free.
#include <string>

#include "text/text.h"

struct SettingsFileText {
  Text text;
  // Why the bytes cannot be read as a text at all (for the user: code page
  // 936, no full stop); empty when `text` holds the file.
  Text problem;
};

SettingsFileText settings_file_text(const std::string& bytes);
