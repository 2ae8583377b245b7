// Where the file dialogs start: the folder last confirmed in this run, else documents, else home.
#pragma once

#include <string>
#include <vector>

namespace tb::filedialogs {

// The user's documents folder: $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs without it) with $HOME
// expanded; only an existing folder counts. Empty when there is none.
std::string documentsFolder();

// The folders to try, best first: the remembered one, documents, $HOME, "/". A dialog
// starts in the first it can read.
std::vector<std::string> startFolders();

// A confirmed choice remembers its folder for the next dialog of this run.
void rememberFolder(const std::string& folder);
void forgetFolder();

} // namespace tb::filedialogs
