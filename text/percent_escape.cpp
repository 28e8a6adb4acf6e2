/*
 * Walks the text once and reserves its size, since the result is never shorter; each picked byte
 * grows from one to three, so 0xD6 becomes %D6.
 */
#include "text/percent_escape.h"

Text percent_escaped(const Text& text, bool (*escaped)(unsigned char)) {
  static const char kHex[] = "0123456789ABCDEF";
  Text out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (escaped(byte)) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}
