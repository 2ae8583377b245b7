// The program's start: toolbox set-up, the splash with the system checks, the first
// windows and the keyboard help.
#pragma once

#include <string>

int ilvaronMain();
// A document to open once the program is up, named on the command line.
void openAtStart(const std::string& utf8Path);
void initializeMac();
void initializeWindows();
void printInfo();
