#pragma once
// The names a screen reader reads for the window's controls. Nothing a
// sighted user sees changes: no tooltip, caption or control is added.
class QtStatusPanels;
class TfrmZOZIdaviz;

void nameForScreenReaders(TfrmZOZIdaviz& form, QtStatusPanels& panels);
