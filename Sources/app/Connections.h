// Hands the lower subsystems what they may not call up for: the maps their dialogs, cancel
// poll and redraw requests, the plots the cursor upkeep.
#pragma once

void connectSubsystems();
