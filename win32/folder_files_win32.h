#pragma once
// The names of the files in a folder that end in an extension, in the order
// the file system gives them (which is no order the user sees): folders and
// hidden or system files left out.
#include <string>
#include <vector>

// `extension` with its dot (L".ini"), compared ignoring case; a name that
// only matches through its short 8.3 name ("a.inix") is not one. Nothing
// when the folder is not there.
std::vector<std::wstring> files_in_folder(const std::wstring& folder, const std::wstring& extension);
