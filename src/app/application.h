#pragma once

// Sets up the running QApplication as the program wants it: its name (the
// task bar's title), icon and desktop file, Japanese standard buttons, the
// Japanese UI font, and that only the main window's shutdown ends it.
//
// No display name is set apart from the name: Qt's X11 platform appends one
// to every window title that window managers show ("… — Tovalune EX"), and
// each window's title must stand as its caption alone.
void setUpApplication();
