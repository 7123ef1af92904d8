#pragma once

#include <QString>

class QWidget;
struct WindowContext;

// What several windows do the same way.

// Centres `form` on the screen, shows it and brings it to the front.
void showCentred(QWidget* form);

// Shows help topic `topic` of the help file, or tells that it is missing;
// topic 0 shows the contents.
void showHelpTopic(const WindowContext& windows, int topic);

// The CSV file choosers, starting in the working folder: a chosen path, empty
// when cancelled.
QString chooseCsvToSave(const WindowContext& windows);

// Before a CSV file is written while the data file is encrypted, tells once
// a run that the CSV file holds the passwords in clear.
void tellCsvIsClearText(WindowContext& windows);
// The same for a PDF file of the batch list: while the data file is encrypted,
// says once a run that the PDF holds the passwords readable by anyone.
void tellPdfIsClearText(WindowContext& windows);
QString chooseCsvToOpen(const WindowContext& windows);
