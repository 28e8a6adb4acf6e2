#pragma once
// Turning a fetched result page (UTF-8, percent-escaped) into the program's
// code page 936 text. Texts are read up to their first zero byte, as a C
// string would be; no result ever holds a zero byte.
#include <optional>
#include <string>

#include "text/text.h"

// Undoes every "%" escape by the digit-table rule (a character that is not a
// hex digit counts -2, a place past the end counts 0, the low 8 bits are the
// byte, a zero byte is dropped). When `convert_from_utf8` is true the result is
// then read as UTF-8 and written in code page 936. Omitted means false.
// The page's own bytes are reused for the result: pass it moved when it is
// no longer needed, so that a page is never held twice. A result that fills
// less than half of them is moved to a buffer of its own size.
Text decode_page_text(Text text, std::optional<bool> convert_from_utf8 = std::nullopt);

// decode_page_text converts a page a piece at a time; this one takes pieces of
// `piece_bytes`, so that tests can cut short texts at every place.
Text decode_page_text_in_pieces(Text text, bool convert_from_utf8, size_t piece_bytes);
