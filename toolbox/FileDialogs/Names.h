// Save names: what the name field starts with, and what a typed name must be to become a file.
#pragma once

#include <string>

namespace tb::filedialogs {

// The name field's first text (MacRoman) for a suggestion (MacRoman): slashes become
// dashes, control codes go, and the extension is added when it is missing.
std::string suggestedField(const std::string& suggested, const std::string& extension);

// True for a name of nothing but blanks: it cannot be saved and only beeps.
bool blankName(const std::string& name);

// Makes a typed name (UTF-8) the file's name, adding ".extension" unless it already ends
// in it. Empty when it is fine; otherwise what is wrong, as MacRoman for the dialog.
std::string makeFileName(std::string& name, const std::string& extension);

// A MacRoman name in curly quotes for a message, cut in the middle beyond 60 characters
// so the rest of the message still shows.
std::string quoted(const std::string& name);

} // namespace tb::filedialogs
