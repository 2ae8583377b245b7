// A plot's numbers as a table: comma-separated for files, tab-separated for the clipboard,
// computed by the same arithmetic that draws them and streamed row by row.
#pragma once

#include "DeepFrame.h"
#include "Map.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

struct DataTable {
    Map* map = nullptr;  // the plot's map; its mu and n come back as they were
    int kind = 1;        // the Plot menu's item, 1 to 5 or 12
    double xStart = 0;   // pixel column i samples xStart + i / xScale
    double xScale = 1;
    int nPixels = 0;
    // The Lyapunov plane's rows: row j from the bottom samples yStart + j / yScale.
    double yStart = 0;
    double yScale = 1;
    int nRows = 0;
    std::string sequence;
    std::string title;   // UTF-8, for the comment lines
    double frame[4] = {0, 0, 0, 0};
    // A deep frame: the plot's coordinates above count from origin, its bounds are these,
    // and its numbers need extended precision.
    bool deep = false;
    DeepPoint origin{qd_real(0.0), qd_real(0.0)};
    DeepBounds deepFrame{};
};

// Roughly how many bytes writeDataTable will write, to ask before a very large export.
std::uint64_t estimatedTableBytes(const DataTable& table);

// Writes the table: with ',' "# " lines with the title and frame come first; every number
// in its shortest form that reads back as the same double, '.' as the decimal point.
// cancelled() is asked now and then and ends the table early: false then.
bool writeDataTable(const DataTable& table, std::ostream& out, char separator,
                    const std::function<bool()>& cancelled);
