#pragma once
// Whether the program runs under Wine: some steps are slow there that are
// quick on Windows, and are taken apart there only.

// Wine's ntdll names itself; Windows' does not.
bool running_under_wine();
