#pragma once
// The reach tests' CA, trusted inside the tests' own Wine prefix alone: it is
// written to the current user's Root store there (never the machine's
// certificate store) and taken out again.
#include <string>

// Adds the DER certificate in the file `path` to the current user's Root
// store; false when it cannot be read or stored.
bool trust_test_ca(const std::wstring& path);

// Removes that certificate from the store again.
bool distrust_test_ca(const std::wstring& path);
