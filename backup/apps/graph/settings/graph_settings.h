#pragma once
// The small settings of the graph applications, one byte each, kept as
// elements of four list items of folder "system" (Graph2D, ViewWindow,
// Graph3D, Sequence) so that every window and program command sees what
// another set. Elements are 4 bytes of kind 5; byte 0 holds the value.
//
// Getters answer byte 0 sign-extended, or 0 (the reset value) when the
// item or element is missing. Setters write the low byte and three zero
// bytes and answer the store's status (0, 48 missing, 50 locked); they
// never create an item and check no range.

int GraphGetActiveSheet();
int GraphSetActiveSheet(int value);
int GraphGetControllerAuto();
int GraphSetControllerAuto(int value);
int GraphGetAutoView();
int GraphSetAutoView(int value);
int GraphGetXLog();
int GraphSetXLog(int value);
int GraphGetYLog();
int GraphSetYLog(int value);
int Graph3DGetActiveSheet();
int Graph3DSetActiveSheet(int value);
int SeqGetEditorForm();
int SeqSetEditorForm(int value);
int SeqGetViewMode();
int SeqSetViewMode(int value);
