#pragma once
// The tool buttons of the Graph & Table editor (our own 1-bit pictures of
// 19 x 13 pixels on buttons of 21 x 15) and its type selector, a choice box
// over icons of the twelve plot kinds whose entries send the kind's
// command id.
class AppToolBar;
class ChoiceBox;

// Adds Draw, the number table, the summary table, the type selector
// (showing entry kindIndex), Delete, View Window, Table Input, the
// Variable Manager and Store All to the bar. The type selector, or null.
ChoiceBox* GraphEditorAddTools(AppToolBar* bar, int kindIndex);
