#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QAbstractItemModel;
class QPrinter;

// How the grid looks on screen, which the printout copies.
struct GridLook {
    QList<int> columnWidths; // screen pixels
    int rowHeight = 18;      // screen pixels, header row included
    QFont font;              // the grid's font, sized in pixels
    int screenDpiX = 96;
    int screenDpiY = 96;
};

// Prints every column and row of `model`, the horizontal header as the first
// row of every page, each cell framed in black (4 dots for header cells, 1 for
// the others) with its text 2 scaled pixels in from the cell's left and top
// edge. Sizes are the screen's, converted to the printer's resolution; nothing
// is scaled to fit. Page margins are 10 mm left, top and bottom and 5 mm right.
// Columns that do not fit go to further pages: the pages come band of columns
// by band of columns, each band from the top rows down.
// A printer that writes a PDF file has the file saved as the program saves
// its own files: private to the user (0600), and atomically, so a failure
// leaves the file that was there whole.
// Returns nothing when it printed; otherwise why printing could not start, as
// the system tells it (empty when it gives no reason), or why the PDF file
// could not be saved (FileError's message).
std::optional<QString> printGrid(QPrinter& printer, const QAbstractItemModel& model,
                                 const GridLook& look);
