#include "grid_printer.h"

#include "store/files/whole_file.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

constexpr double leftMarginMm = 10;
constexpr double topMarginMm = 10;
constexpr double rightMarginMm = 5;
constexpr double bottomMarginMm = 10;
constexpr int textInsetPixels = 2;
constexpr int headerFrameDots = 4;
constexpr int cellFrameDots = 1;

struct Band {
    int firstColumn;
    int endColumn; // one past the last
};

// Splits the columns into bands that each fit `available` dots; a column wider
// than that gets a band of its own.
QList<Band> columnBands(const QList<int>& widths, int available)
{
    QList<Band> bands;
    int first = 0;
    while (first < widths.size()) {
        int end = first + 1;
        int used = widths[first];
        while (end < widths.size() && used + widths[end] <= available)
            used += widths[end++];
        bands.append({first, end});
        first = end;
    }
    return bands;
}

void drawCell(QPainter& painter, const QRect& cell, const QString& text, int frameDots,
              QPoint inset)
{
    painter.save();
    painter.setClipRect(cell);
    painter.drawText(cell.adjusted(inset.x(), inset.y(), 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
    // The frame lies inside the cell, so neighbouring frames meet on the border.
    QPen pen(Qt::black, frameDots);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double half = frameDots / 2.0;
    painter.drawRect(QRectF(cell).adjusted(half, half, -half, -half));
}

// Paints the pages on `device`, whose page layout is set: false when the
// device cannot be painted on.
bool paintGrid(QPagedPaintDevice& device, const QAbstractItemModel& model, const GridLook& look)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpiX = painter.device()->logicalDpiX();
    const double dpiY = painter.device()->logicalDpiY();
    const double scaleX = dpiX / look.screenDpiX;
    const double scaleY = dpiY / look.screenDpiY;
    const auto mmToDotsX = [dpiX](double mm) { return qRound(mm * dpiX / 25.4); };
    const auto mmToDotsY = [dpiY](double mm) { return qRound(mm * dpiY / 25.4); };

    const int left = mmToDotsX(leftMarginMm);
    const int top = mmToDotsY(topMarginMm);
    const int availableWidth = painter.device()->width() - left - mmToDotsX(rightMarginMm);
    const int availableHeight = painter.device()->height() - top - mmToDotsY(bottomMarginMm);

    QList<int> widths;
    for (int width : look.columnWidths)
        widths.append(qRound(width * scaleX));
    const int rowHeight = qRound(look.rowHeight * scaleY);
    const QPoint inset(qRound(textInsetPixels * scaleX), qRound(textInsetPixels * scaleY));

    // The same point size as on screen.
    QFont font = look.font;
    const int pixelSize = look.font.pixelSize() > 0 ? look.font.pixelSize() : 12;
    font.setPointSizeF(pixelSize * 72.0 / look.screenDpiY);
    painter.setFont(font);
    painter.setPen(Qt::black);

    const int rows = model.rowCount();
    const int rowsPerPage = std::max(1, availableHeight / std::max(1, rowHeight) - 1);
    bool firstPage = true;
    for (const Band& band : columnBands(widths, availableWidth)) {
        // A grid without data rows still prints its header row.
        for (int firstRow = 0; firstRow < std::max(rows, 1); firstRow += rowsPerPage) {
            if (!firstPage)
                device.newPage();
            firstPage = false;
            int x = left;
            for (int column = band.firstColumn; column < band.endColumn; ++column) {
                const int width = widths[column];
                int y = top;
                drawCell(painter, QRect(x, y, width, rowHeight),
                         model.headerData(column, Qt::Horizontal).toString(), headerFrameDots,
                         inset);
                const int endRow = std::min(rows, firstRow + rowsPerPage);
                for (int row = firstRow; row < endRow; ++row) {
                    y += rowHeight;
                    drawCell(painter, QRect(x, y, width, rowHeight),
                             model.data(model.index(row, column)).toString(), cellFrameDots, inset);
                }
                x += width;
            }
        }
    }
    return painter.end();
}

} // namespace

std::optional<QString> printGrid(QPrinter& printer, const QAbstractItemModel& model,
                                 const GridLook& look)
{
    printer.setFullPage(true);
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return paintGrid(printer, model, look) ? std::nullopt : std::optional<QString>(QString());
    // A PDF holds every password in clear: it is made in memory and saved as
    // every file of the program is, private to the user and whole or not at all.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        writer.setCreator(printer.creator());
        writer.setTitle(printer.docName());
        if (!paintGrid(writer, model, look))
            return QString();
    }
    try {
        saveWholeFile(printer.outputFileName(), pdf.data());
    } catch (const FileError& error) {
        return error.message();
    }
    return std::nullopt;
}
