// File dialogs: modal Open and Save dialogs that browse the file system in the toolbox's style.
#pragma once

#include <string>

// Both run a movable modal dialog in front of every window until the user confirms or
// cancels, as the other modal dialogs do; call them from a menu command. prompt and
// suggestedName are MacRoman, like every text the program shows; extension is ASCII,
// with or without its leading dot. On confirmation they return true and set path to an
// absolute path as the file system spells it (UTF-8, or whatever bytes the name holds);
// on Cancel (Escape, Command-period) they return false and leave path alone.
//
// The dialog shows the folder's path, its folders and files (folders first, each group
// sorted by name, hidden entries left out) in a scrolling list, an Up button for the
// parent folder, and Cancel beside the default button. Arrow keys move the selection,
// Command-Up goes to the parent, a double click or Return on a folder opens it. It starts
// in the folder last confirmed in this run, else the user's documents folder, else home.

// Lists folders and the files ending in .extension (every file for a null or empty one);
// typing selects the first entry that starts with the letters typed. A double click or
// Return on a file confirms it.
bool AskOpenFile(const char* prompt, const char* extension, std::string& path);

// Adds a name field, filled with suggestedName (extension added) and focused; clicking a
// file in the list puts its name there. The extension is added to a name that does not
// end in it; an empty name only beeps; an existing file is replaced only after an alert
// says so (Cancel there goes back to the dialog).
bool AskSaveFile(const char* prompt, const char* suggestedName, const char* extension,
                 std::string& path);
