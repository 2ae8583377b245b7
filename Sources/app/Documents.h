// The plot windows as a document: opened, saved, compared with what was saved; and the
// front plot's numbers written out as a table.
#pragma once

#include "Toolbox.h"

#include <cstdint>
#include <string>

// Replaces the plot windows with the document's. A file that cannot be read or is not a
// valid document changes nothing and is reported (an alert, or standard error in batch
// mode, which then ends the program with status 1).
bool openDocument(const std::string& utf8Path);
// Writes every plot window, front-most first, into the file, whole or not at all; the
// file becomes the plots' document. False with the reason.
bool saveDocument(const std::string& utf8Path, std::string& reason);
// The front plot's numbers as CSV. False with the reason (none when cancelled).
bool exportData(const std::string& utf8Path, std::string& reason);
// Roughly how large the front plot's table would be, in bytes.
std::uint64_t estimatedDataBytes();
// The front plot's numbers, tab-separated, for the clipboard; empty without a plot.
std::string frontPlotTable();

// The document the plots belong to (empty when none), and whether they changed since it
// was opened or saved.
const std::string& currentDocument();
bool documentChanged();

// Faults go to standard error and end the program, for figures made from the command line.
void setBatchMode(bool on);

// The handler of the Open Documents Apple event: the file's path is its direct object.
OSErr doOpenDocumentEvent(const AppleEvent* event, AppleEvent* reply, long refcon);
