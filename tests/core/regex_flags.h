#pragma once
// The engine's options written as a pattern's flags: "g" every match, "i"
// letters without regard to case, "m" multiline.
#include <string>

#include "regex/regex_engine.h"

inline RegexOptions options_of(const std::string& flags) {
  RegexOptions options;
  options.global = flags.find('g') != std::string::npos;
  options.ignore_case = flags.find('i') != std::string::npos;
  options.multiline = flags.find('m') != std::string::npos;
  return options;
}
