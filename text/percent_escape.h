#pragma once
// Writing bytes as %XX, as addresses and link values carry them.
#include "text/text.h"

// `text` with every byte that `escaped` picks written as %XX (upper-case
// hex), every other byte as it is. Byte by byte: a rule that picks no byte
// from 0x40 up never splits a code page 936 character.
Text percent_escaped(const Text& text, bool (*escaped)(unsigned char));
