// The Edit menu: console text to and from the clipboard, a plot onto it as a picture.
#pragma once

#include "Toolbox.h"

void doEdit(short item);
// Puts a picture of the front-most plot window, framed in black, on the clipboard; false
// when there was none or no memory for it.
bool copyBitMap();
