#pragma once

class QWidget;

// The windows' dealings with the platform's input method (IME).
namespace input_method {

// Starts following the compositions the input method opens and closes, once
// for the program; every window whose commands commit compositions calls it
// when it is made.
void watchCompositions();

// Commits an open composition into the field it is typed in, exactly as Return
// would. Every command calls it before it reads its window's fields: tool
// buttons take no focus, so nothing else ends the composition before the
// command sees the field's text.
void commitComposition();

// Drops an open composition, for commands that throw the window's edits away.
void dropComposition();

// Keeps the input method off in `field` (and the line edit inside a spin box
// or combo box): what is typed arrives as typed, romaji stays romaji. For
// passwords shown in clear, symbol sets and numbers.
void keepOff(QWidget* field);

// Turns the input method on or off in `widget`, telling the platform at once
// when `widget` has the focus.
void setEnabled(QWidget* widget, bool on);

} // namespace input_method
