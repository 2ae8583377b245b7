// The File menu's document commands, and the question before changed plots are closed.
#pragma once

void openCommand();
void saveCommand();
void saveAsCommand();
void exportPictureCommand();
void exportDataCommand();
// Before the plots go (Quit, Open...): when they belong to a document and changed since,
// asks "Save changes to NAME?". True to go on: saved, or not to be saved.
bool plotsMayGo();
