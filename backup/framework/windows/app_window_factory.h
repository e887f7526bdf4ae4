#pragma once
// The window factory: every application window is opened by request id
// (a widget type code 203..218, or a command id 3000..3189 that selects a
// window variant or a window plus a command for it). The applications,
// which sit above the framework, register a builder per request id after
// core start; core stop takes every row away again. An id without a
// builder, or a builder that builds nothing, answers null and posts
// nothing.
//
// A window is reused when the active pane, or the other pane, shows the
// requested type (and, for graph and table windows, the requested
// variant); otherwise it is built for the pane position that is not the
// active one. The plain requests of the number table (205) and of the
// summary table (218) close a window of the other kind in either pane
// first: the two tables never stand side by side. A command id then reaches the window as its click signal
// (type 16 x id + 136, code id), queued. One thread.

#include <cstdint>
#include <new>

#include "backup/widgets/rect.h"

class AppMainWindow;
class AppWorkWindow;

struct AppWindowRow {
  std::uint8_t type = 0;  // widget type of the window
  int variant = 0;        // compared for types 204 and 205 (0 for 205: any)
  // Builds the window for the pane rectangle; null when it cannot.
  AppWorkWindow* (*build)(const Rect& pane, AppMainWindow* main) = nullptr;
  // The variant of a window of this type (204 and 205); null: not compared.
  int (*variantOf)(const AppWorkWindow* window) = nullptr;
  // A modal dialog in place of a window: run for the request; the factory
  // then answers null.
  void (*runDialog)(int requestId) = nullptr;
  // Messages queued to the window before its command signal (type, code);
  // type 0 for none.
  std::uint16_t extraType = 0;
  std::uint16_t extraCode = 0;
  // A window of this type serves the request in place of one of `type`:
  // taken from the other pane, or returned at once from the active pane,
  // before anything is built. 0 for none.
  std::uint8_t alternateType = 0;
};

// Builds Window(pane, main); null when memory runs out.
template <class Window>
AppWorkWindow* AppBuildWindowOf(const Rect& pane, AppMainWindow* main) {
  return new (std::nothrow) Window(pane, main);
}

// The row that builds a Window for widget type `type`.
template <class Window>
AppWindowRow AppWindowRowOf(std::uint8_t type) {
  AppWindowRow row;
  row.type = type;
  row.build = &AppBuildWindowOf<Window>;
  return row;
}

// Installs the row for a request id (replacing one there). 0 when core
// stop could not take the reset (nothing installed), else 1.
int AppRegisterWindow(int requestId, const AppWindowRow& row);
// Forgets every row.
void AppResetWindowFactory();
// Whether a row is registered for the request id.
bool AppHasWindowRow(int requestId);

// Builds the window of a request id for a pane rectangle without placing
// it (its queued messages are posted as AppOpenWindow posts them); null
// for an id without a window builder or when nothing could be built. The
// caller installs it in a pane or deletes it.
AppWorkWindow* AppBuildWindow(int requestId, const Rect& pane, AppMainWindow* main);

// Opens or reuses the window for the request; null for an unknown id or
// when nothing could be built. data rides as the signal's payload (not
// copied or freed); focus gives the window the input focus.
AppWorkWindow* AppOpenWindow(int requestId, const void* data, int focus);
