// The settings every command and the mouse read, for this run only.
#pragma once

// The one-shot mouse mode: 0 none, 1 zoom in, 2 zoom out; the next click in the front
// plot uses it and clears it.
extern long gScaleOn;
// The µ step of the up and down arrow keys.
extern double gDelta;
