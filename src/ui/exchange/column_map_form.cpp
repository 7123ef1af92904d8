#include "column_map_form.h"

#include "ui/main/main_form.h"
#include "ui/window_context.h"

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
    text.replace(QLatin1String("\r\n"), QStringLiteral("↵"));
    text.replace(QLatin1Char('\r'), QStringLiteral("↵"));
    text.replace(QLatin1Char('\n'), QStringLiteral("↵"));
    return text;
}

} // namespace

TColumnMap::TColumnMap(Windows& windows, const exchange::Table& table, Accepted accepted)
    : QWidget(nullptr, Qt::Window), windows_(windows), accepted_(std::move(accepted))
{
    setObjectName(QStringLiteral("ColumnMap"));
    setWindowTitle(QStringLiteral("他のソフトから読み込み"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        QStringLiteral("このファイルの形式は分からないため、列ごとに入れる項目を選んで下さい。"
                       "1行目は見出しとして扱い、読み込みません。"),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    const qsizetype width = table.header.size();
    const int shownRows = static_cast<int>(std::min<size_t>(previewRows, table.rows.size()));
    grid_ = new QTableWidget(1 + shownRows, static_cast<int>(width), this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList columnLabels;
    for (qsizetype index = 0; index < width; ++index) {
        const QString name = table.header[index].trimmed();
        columnLabels << (name.isEmpty() ? QStringLiteral("%1列目").arg(index + 1) : name);
    }
    grid_->setHorizontalHeaderLabels(columnLabels);
    QStringList rowLabels{QStringLiteral("入れる項目")};
    for (int row = 0; row < shownRows; ++row)
        rowLabels << QStringLiteral("%1行目").arg(table.rows[static_cast<size_t>(row)].line);
    grid_->setVerticalHeaderLabels(rowLabels);

    const QList<Column> guessed = exchange::guessColumns(table.header);
    for (qsizetype index = 0; index < width; ++index) {
        auto* choice = new QComboBox(grid_);
        choice->setObjectName(QStringLiteral("Column%1").arg(index));
        for (const Choice& field : fieldChoices)
            choice->addItem(QString::fromUtf16(field.caption), static_cast<int>(field.column));
        choice->setCurrentIndex(choice->findData(static_cast<int>(guessed[index])));
        grid_->setCellWidget(0, static_cast<int>(index), choice);
        choices_.append(choice);
        for (int row = 0; row < shownRows; ++row) {
            const QList<QByteArray>& values = table.rows[static_cast<size_t>(row)].values;
            const QString text =
                index < values.size() ? shownValue(values[index], table.encoding) : QString();
            grid_->setItem(row + 1, static_cast<int>(index), new QTableWidgetItem(text));
        }
    }
    grid_->resizeColumnsToContents();
    // The boxes are cell widgets, which the sizing above does not see.
    int gridWidth = grid_->verticalHeader()->sizeHint().width() + 2 * grid_->frameWidth();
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
    } buttonTable[] = {{"Button1", u"OK", &TColumnMap::Button1Click},
                       {"Button2", u"キャンセル", &TColumnMap::Button2Click}};
    for (const auto& entry : buttonTable) {
        auto* button = new QPushButton(QString::fromUtf16(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        connect(button, &QPushButton::clicked, this, entry.handler);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Wide enough for every column of a usual file; a wider one scrolls.
    const QMargins margins = layout->contentsMargins();
    resize(std::clamp(gridWidth + margins.left() + margins.right(), 480, 960), 320);
}

void TColumnMap::showOverMain()
{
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

void TColumnMap::Button1Click()
{
    const QList<Column> chosen = columns();
    for (const Choice& field : fieldChoices) {
        if (field.column != Column::None && chosen.count(field.column) > 1) {
            windows_.platform.dialogs.message(
                QStringLiteral("「%1」が２つ以上の列に選ばれています。")
                    .arg(captionOf(field.column)));
            return;
        }
    }
    if (!chosen.contains(Column::Title) && !chosen.contains(Column::Url)) {
        windows_.platform.dialogs.message(QStringLiteral("登録名か URL にする列を選んで下さい。"));
        return;
    }
    const Accepted accepted = std::move(accepted_);
    accepted_ = nullptr;
    close();
    accepted(chosen);
}

void TColumnMap::Button2Click()
{
    close();
}

void TColumnMap::closeEvent(QCloseEvent* event)
{
    windows_.mainForm->release();
    event->accept();
}

void TColumnMap::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Button2Click();
        return;
    }
    QWidget::keyPressEvent(event);
}
