#pragma once
// Texts at the Win32 boundary: the program's code page 936 bytes to and from
// the UTF-16 of the wide interfaces, whatever the system's ANSI code page is.
#include <string>
#include <string_view>

#include "text/text.h"

std::wstring to_wide(std::string_view text);
// The first `units` UTF-16 units of `text` at most, as a buffer or a tip of
// that size shows it: only the bytes those units can come from (two a unit
// at most) are converted, so a text of megabytes costs no more than a short one.
std::wstring to_wide_start(std::string_view text, size_t units);
Text from_wide(std::wstring_view text);
