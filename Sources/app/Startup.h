// The program's start: toolbox set-up, the splash with the system checks, the first
// windows and the keyboard help.
#pragma once

int ilvaronMain();
void initializeMac();
void initializeWindows();
void printInfo();
