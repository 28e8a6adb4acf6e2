#pragma once
// A value or a line of a settings file as the start-up message quotes it.
#include "text/text.h"

// In “”: a password before an '@' shown as ***, and a long value (a pattern
// may run to pages) cut after 60 characters.
Text quoted(const Text& value);
