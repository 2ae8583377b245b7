// The About box: the splash picture with the version, until the mouse is pressed.
#pragma once

void aboutBox();
