#pragma once
// The Main application's start-up, run once after core start (and after
// the program core's start, whose statement runner it keeps): it installs
// the whole table of what the framework needs of the applications (a
// member left null there would reset to its default), the soft keyboard,
// and the window maker of the Main work area (203). Core stop resets all
// of them. 0 when core stop could not take a reset (nothing more is
// installed after that), else 1.
int MainStartApplication();
