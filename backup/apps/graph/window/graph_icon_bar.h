#pragma once
// The icon bar of the 2D graph window: two pages of seven picture buttons
// (number table, summary table, editor, View Window, Table Input, Modify,
// Trace; Box, Pan, Auto, Root, Max, Min, Variable Manager). The pictures
// are our own 1-bit art: a short name in a 3 x 5 pixel alphabet.
#include <cstdint>

class AppToolBar;
struct GuiBitmap;

// The command ids of the buttons, page 0 then page 1.
inline constexpr std::uint16_t kGraphIconIds[2][7] = {{3102, 3103, 208, 1905, 3005, 3007, 3008},
                                                      {3035, 3012, 3039, 3060, 3061, 3062, 1904}};

// The picture of a button's command, also for the number table's G-Connect
// (3109) and G-Plot (3110); a blank one for other ids.
const GuiBitmap& GraphIconPicture(std::uint16_t id);
// The same name centred in a picture of another size (the editors' buttons
// show 19 x 13 pictures).
const GuiBitmap& GraphIconPicture(std::uint16_t id, int width, int height);
// Adds the fourteen buttons, 22 x 16 bitmap buttons, to the bar's two
// pages.
void GraphFillIconBar(AppToolBar* bar);
