// Documents as text: plot windows written as TOML, front-most first, and read back with
// every fault named by its line.
#pragma once

#include "PlotState.h"

#include <string>
#include <vector>

// The document of these plots, front-most first. Numbers are written in their shortest
// form that reads back as the same double.
std::string writeDocument(const std::vector<PlotState>& plots);

struct DocumentReading {
    bool ok = false;
    std::vector<PlotState> plots;
    // When not ok: what is wrong, and the line it is on (0 when the document as a whole).
    std::string error;
    int line = 0;
    // Keys this program does not know, each with its line, skipped.
    std::vector<std::string> warnings;
};

// Reads a document's UTF-8 text. A formula is checked by compiling it.
DocumentReading readDocument(const std::string& text);
