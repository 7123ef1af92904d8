/*
 * A window where the user says which entry field each column of a table of unknown layout fills,
 * before import. The constructor keeps the first record and up to previewRows further rows. It
 * puts one choice combo box per column in the grid's top row, starting on a guess from the header,
 * and adds a checkbox for whether the first row is data. showRows redraws the labels and preview
 * rows each time that checkbox changes. OK checks the choices, then hands them with the first-row
 * setting to the accepted callback. Every way of closing releases the main form that showOverMain
 * held.
 */
#include "column_map_form.h"

#include "ui/main/main_form.h"
#include "ui/window_context.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using exchange::Column;

namespace {

struct Choice {
    Column column;
    const char16_t* caption;
};

// What a column may fill: dates are read as times, as other programs write them.
const Choice fieldChoices[] = {
    {Column::None, u"（読み込まない）"},
    {Column::Title, u"登録名"},
    {Column::Login, u"ログイン名"},
    {Column::Password, u"パスワード"},
    {Column::Url, u"URL"},
    {Column::Mail, u"メールアドレス"},
    {Column::Genre, u"ジャンル"},
    {Column::Created, u"登録日"},
    {Column::Modified, u"更新日"},
};

// Gives an empty string for a column that fieldChoices does not list.
QString captionOf(Column column)
{
    for (const Choice& choice : fieldChoices) {
        if (choice.column == column)
            return QString::fromUtf16(choice.caption);
    }
    return {};
}

// A value as the preview shows it: on one line, each line break marked.
QString shownValue(const QByteArray& value, exchange::Encoding encoding)
{
    QString text = exchange::textOf(value, encoding);
    // CRLF is replaced first, so a CRLF shows one mark rather than two.
    text.replace(QLatin1String("\r\n"), QStringLiteral("↵"));
    text.replace(QLatin1Char('\r'), QStringLiteral("↵"));
    text.replace(QLatin1Char('\n'), QStringLiteral("↵"));
    return text;
}

} // namespace

TColumnMap::TColumnMap(WindowContext& windows, const exchange::Table& table, Accepted accepted)
    : QWidget(nullptr, Qt::Window), windows_(windows), accepted_(std::move(accepted)),
      encoding_(table.encoding), header_(table.header)
{
    setObjectName(QStringLiteral("ColumnMap"));
    setWindowTitle(QStringLiteral("他のソフトから読み込み"));
    setAttribute(Qt::WA_DeleteOnClose);

    // records_[0] is the first record, which is either the header or the first data row; showRows
    // starts at 0 or 1 depending on the checkbox.
    records_.push_back(table.firstRecord);
    // At most previewRows data rows are kept beside the first record.
    for (size_t row = 0; row < std::min<size_t>(previewRows, table.rows.size()); ++row)
        records_.push_back(table.rows[row]);

    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        QStringLiteral("このファイルの形式は分からないため、列ごとに入れる項目を選んで下さい。"),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    // A file without a header row starts with data: a web or mail address
    // tells it.
    const bool headerless = exchange::firstRowLooksLikeData(table);
    firstRowIsData_ = new QCheckBox(QStringLiteral("1行目もデータとして読み込む"), this);
    firstRowIsData_->setObjectName(QStringLiteral("FirstRowIsData"));
    firstRowIsData_->setChecked(headerless);
    layout->addWidget(firstRowIsData_);

    const qsizetype width = table.header.size();
    grid_ = new QTableWidget(1, static_cast<int>(width), this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Names that are data guess nothing.
    const QList<Column> guessed =
        headerless ? QList<Column>(width, Column::None) : exchange::guessColumns(table.header);
    for (qsizetype index = 0; index < width; ++index) {
        auto* choice = new QComboBox(grid_);
        choice->setObjectName(QStringLiteral("Column%1").arg(index));
        for (const Choice& field : fieldChoices)
            choice->addItem(QString::fromUtf16(field.caption), static_cast<int>(field.column));
        // Each box starts on the choice whose data is the guessed column.
        choice->setCurrentIndex(choice->findData(static_cast<int>(guessed[index])));
        grid_->setCellWidget(0, static_cast<int>(index), choice);
        choices_.append(choice);
    }
    showRows();
    // Connected after the first showRows, so each later toggle redraws the column names and
    // preview rows.
    connect(firstRowIsData_, &QCheckBox::toggled, this, &TColumnMap::showRows);
    // The boxes are cell widgets, which the sizing of showRows() does not see.
    int gridWidth = grid_->verticalHeader()->sizeHint().width() + 2 * grid_->frameWidth();
    // Each column widens to its combo box when the box needs more room than its contents;
    // gridWidth adds up the final widths.
    for (qsizetype index = 0; index < width; ++index) {
        const int column = static_cast<int>(index);
        grid_->setColumnWidth(
            column, std::max(grid_->columnWidth(column), choices_[index]->sizeHint().width()));
        gridWidth += grid_->columnWidth(column);
    }
    layout->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        const char* name;
        const char16_t* caption;
        void (TColumnMap::*handler)();
    } buttonTable[] = {{"Button1", u"OK", &TColumnMap::importWithChoice},
                       {"Button2", u"キャンセル", &TColumnMap::cancelImport}};
    for (const auto& entry : buttonTable) {
        auto* button = new QPushButton(QString::fromUtf16(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        connect(button, &QPushButton::clicked, this, entry.handler);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Wide enough for every column of a usual file; a wider one scrolls.
    const QMargins margins = layout->contentsMargins();
    // Example: a grid 700 wide with margins of 9 and 9 gives 718. A 300 grid still gives 480, and
    // a 1200 grid is held to 960. The height is always 320.
    resize(std::clamp(gridWidth + margins.left() + margins.right(), 480, 960), 320);
}

void TColumnMap::showRows()
{
    const bool data = firstRow() == exchange::FirstRow::Data;
    const qsizetype width = header_.size();
    QStringList columnLabels;
    for (qsizetype index = 0; index < width; ++index) {
        // With the first row as data, or with a blank header name, a column is named by its number
        // counted from 1.
        const QString name = data ? QString() : header_[index].trimmed();
        columnLabels << (name.isEmpty() ? QStringLiteral("%1列目").arg(index + 1) : name);
    }
    grid_->setHorizontalHeaderLabels(columnLabels);

    // first skips records_[0] when it is the header. records_ always holds at least the first
    // record, so the subtraction cannot go below zero.
    const size_t first = data ? 0 : 1;
    const size_t shown = std::min<size_t>(previewRows, records_.size() - first);
    // Row 0 keeps the combo boxes; preview rows start at 1.
    grid_->setRowCount(1 + static_cast<int>(shown));
    QStringList rowLabels{QStringLiteral("入れる項目")};
    for (size_t row = 0; row < shown; ++row) {
        const rfc4180::Record& record = records_[first + row];
        rowLabels << QStringLiteral("%1行目").arg(record.line);
        for (qsizetype index = 0; index < width; ++index) {
            // A record shorter than the header leaves its missing cells empty.
            const QString text = index < record.values.size()
                                     ? shownValue(record.values[index], encoding_)
                                     : QString();
            grid_->setItem(static_cast<int>(row) + 1, static_cast<int>(index),
                           new QTableWidgetItem(text));
        }
    }
    grid_->setVerticalHeaderLabels(rowLabels);
    grid_->resizeColumnsToContents();
}

void TColumnMap::showOverMain()
{
    // The main form stays held until closeEvent releases it.
    windows_.mainForm->holdFor(this, TMainForm::HeldBy::ImportWindow);
    show();
}

QList<Column> TColumnMap::columns() const
{
    QList<Column> chosen;
    for (const QComboBox* choice : choices_)
        chosen.append(static_cast<Column>(choice->currentData().toInt()));
    return chosen;
}

exchange::FirstRow TColumnMap::firstRow() const
{
    return firstRowIsData_->isChecked() ? exchange::FirstRow::Data : exchange::FirstRow::Header;
}

void TColumnMap::importWithChoice()
{
    const QList<Column> chosen = columns();
    for (const Choice& field : fieldChoices) {
        // Every field except None may fill at most one column; the first field chosen twice is
        // named in the message.
        if (field.column != Column::None && chosen.count(field.column) > 1) {
            windows_.platform.dialogs.message(
                QStringLiteral("「%1」が２つ以上の列に選ばれています。")
                    .arg(captionOf(field.column)));
            return;
        }
    }
    // At least one column must fill Title or URL.
    if (!chosen.contains(Column::Title) && !chosen.contains(Column::Url)) {
        windows_.platform.dialogs.message(QStringLiteral("登録名か URL にする列を選んで下さい。"));
        return;
    }
    // With no password column, the user is asked; any answer but Yes keeps the window open.
    if (!chosen.contains(Column::Password) &&
        windows_.platform.dialogs.confirm(QStringLiteral("パスワードにする列が選ばれていません。"
                                                         "パスワードなしで読み込みますか？")) !=
            platform::Answer::Yes)
        return;
    // The callback and the first-row choice go into locals before close(), which releases the main
    // form and, with WA_DeleteOnClose, gives the window up for deletion. The callback runs only
    // after the window has closed.
    const Accepted accepted = std::move(accepted_);
    accepted_ = nullptr;
    const exchange::FirstRow first = firstRow();
    close();
    accepted(chosen, first);
}

void TColumnMap::cancelImport()
{
    close();
}

void TColumnMap::closeEvent(QCloseEvent* event)
{
    // OK, Cancel, Escape and the title bar all close through here, so the main form is released
    // for each of them.
    windows_.mainForm->release();
    event->accept();
}

void TColumnMap::keyPressEvent(QKeyEvent* event)
{
    // Escape acts like the Cancel button; every other key goes on to QWidget.
    if (event->key() == Qt::Key_Escape) {
        cancelImport();
        return;
    }
    QWidget::keyPressEvent(event);
}
