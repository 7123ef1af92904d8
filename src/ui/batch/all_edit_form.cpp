#include "all_edit_form.h"

#include "store/password_generator.h"

#include "grid_line_delegate.h"
#include "grid_printer.h"
#include "store/cp932.h"
#include "store/day_text.h"
#include "store/vault.h"
#include "store/whole_file.h"
#include "ui/common/error_guard.h"
#include "ui/common/key_preview.h"
#include "ui/editor/defaults_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/window_context.h"
#include "write_back_texts.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPrinter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The options window's captions of the field switches element1 ... element7,
// which are also the field columns' header texts.
constexpr std::array<const char16_t*, 7> fieldCaptions{
    u"ﾛｸﾞｲﾝ名", u"ﾊﾟｽﾜｰﾄﾞ", u"URL", u"ﾒｰﾙｱﾄﾞﾚｽ", u"ｼﾞｬﾝﾙ", u"登録日", u"更新日"};

constexpr std::array<const char16_t*, 8> sortCaptions{
    u"登録名 （&Title）\tCtrl+T",        u"ログイン名 （&Login）\tCtrl+L",
    u"パスワード （&Password）\tCtrl+P", u"URL （&URL）\tCtrl+U",
    u"メールアドレス （&Mail）\tCtrl+M", u"ジャンル （&Genre）\tCtrl+G",
    u"登録日 （&Day）\tCtrl+D",          u"更新日 （&New）\tCtrl+N"};

constexpr int fontPixelSize = 12;

QString headerStyle(int lineWidth)
{
    const QString line = lineWidth > 0
                             ? QStringLiteral("%1px solid rgb(192, 192, 192)").arg(lineWidth)
                             : QStringLiteral("none");
    return QStringLiteral("QHeaderView::section { background-color: rgb(255, 255, 181); "
                          "border: none; border-right: %1; border-bottom: %1; "
                          "padding-left: 2px; }")
        .arg(line);
}

} // namespace

TAllEdit::TAllEdit(Windows& windows)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), windows_(windows), grid_(this)
{
    setObjectName(QStringLiteral("AllEdit"));
    setWindowTitle(QStringLiteral("一括リスト"));
    resize(857, 519);

    gridFont_ = QFont(QStringLiteral("MS UI Gothic"));
    gridFont_.setPixelSize(fontPixelSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    buildToolBar();

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("ToolBar3"));
    strip->setFixedHeight(2);
    layout->addWidget(strip);

    view_ = new GridView(this);
    view_->setObjectName(QStringLiteral("XlsStringGrid1"));
    view_->setModel(&grid_);
    view_->setFont(gridFont_);
    delegate_ = new GridLineDelegate(view_);
    view_->setItemDelegate(delegate_);
    view_->setShowGrid(false);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setTabKeyNavigation(true);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setMinimumSectionSize(1);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setFont(gridFont_);
    view_->horizontalHeader()->setMinimumSectionSize(1);
    view_->horizontalHeader()->setDefaultSectionSize(defaultColumnWidth_);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setSectionsClickable(false);
    view_->horizontalHeader()->setStyleSheet(headerStyle(1));
    setRowHeight(18);
    layout->addWidget(view_, 1);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    layout->addWidget(statusBar_);

    setEditMode(false);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TAllEdit::refreshStatus);
    // An edit committed from a cell editor, typed or composed through an input
    // method, changes the grid.
    connect(&grid_, &QAbstractItemModel::dataChanged, this, &TAllEdit::Enabler);
    // The window sees key presses before its controls: Esc closes it even
    // from inside a cell editor.
    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* key, QWidget* target) {
        if (key->key() == Qt::Key_Escape) {
            ToolButton3Click();
            return true;
        }
        const bool typesCharacter = !key->text().isEmpty() && (key->text().front().isPrint() ||
                                                               key->key() == Qt::Key_Backspace);
        if (typesCharacter && (target == view_ || view_->isAncestorOf(target)))
            Enabler();
        return false;
    });
}

TAllEdit::~TAllEdit() = default;

void TAllEdit::buildMenus()
{
    auto* sortMenu = new QMenu(this);
    sortMenu->setObjectName(QStringLiteral("SortPop1"));
    for (int field = 1; field <= 8; ++field) {
        QAction* item = sortMenu->addAction(QString::fromUtf16(sortCaptions[field - 1]));
        item->setObjectName(QStringLiteral("Col%1").arg(field - 1));
        connect(item, &QAction::triggered, this, [this, field] { ColSort(field); });
    }
    sortMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    sortModes_ = new QActionGroup(this);
    const std::array<std::pair<const char16_t*, SortMode>, 3> modes{
        {{u"昇順､降順は交互に切り替え", SortMode::Alternate},
         {u"昇順のみ", SortMode::AscendingOnly},
         {u"降順のみ", SortMode::DescendingOnly}}};
    for (size_t index = 0; index < modes.size(); ++index) {
        QAction* item = sortMenu->addAction(QString::fromUtf16(modes[index].first));
        item->setObjectName(QStringLiteral("ptn0%1").arg(index));
        item->setCheckable(true);
        item->setChecked(index == 0);
        sortModes_->addAction(item);
        const SortMode mode = modes[index].second;
        connect(item, &QAction::triggered, this, [this, mode] { setSortMode(mode); });
    }

    auto* widthMenu = new QMenu(this);
    widthMenu->setObjectName(QStringLiteral("WidthAdjust1"));
    const std::array<std::pair<const char16_t*, void (TAllEdit::*)()>, 3> widthItems{
        {{u"限界まで詰める", &TAllEdit::WidthAdjust2Click},
         {u"見やすく詰める", &TAllEdit::WidthAdjust3Click},
         {u"すべて等幅", &TAllEdit::WidthAdjust4Click}}};
    for (size_t index = 0; index < widthItems.size(); ++index) {
        QAction* item = widthMenu->addAction(QString::fromUtf16(widthItems[index].first));
        item->setObjectName(QStringLiteral("WidthAdjust%1").arg(index + 2));
        connect(item, &QAction::triggered, this, widthItems[index].second);
    }

    auto* lineMenu = new QMenu(this);
    lineMenu->setObjectName(QStringLiteral("Wakusen1"));
    const std::array<std::pair<const char*, const char16_t*>, 6> lineItems{
        {{"N01", u"0（枠線なし）"},
         {"N11", u"1（標準）"},
         {"N21", u"2"},
         {"N31", u"3"},
         {"N41", u"4"},
         {"N61", u"5"}}};
    for (size_t width = 0; width < lineItems.size(); ++width) {
        QAction* item = lineMenu->addAction(QString::fromUtf16(lineItems[width].second));
        item->setObjectName(QString::fromLatin1(lineItems[width].first));
        connect(item, &QAction::triggered, this,
                [this, width] { setGridLineWidth(static_cast<int>(width)); });
        if (width == 1)
            lineMenu->setDefaultAction(item);
    }
}

void TAllEdit::buildToolBar()
{
    auto* bar = new QToolBar(this);
    toolBar_ = bar;
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    layout()->addWidget(bar);

    // The pictures are linked in with the window's library.
    Q_INIT_RESOURCE(batch);
    const auto add = [this, bar](int number, const char16_t* caption, const char* picture,
                                 void (TAllEdit::*handler)()) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("ToolButton%1").arg(number));
        button->setText(QString::fromUtf16(caption));
        button->setIcon(QIcon(QStringLiteral(":/batch/%1.svg").arg(QLatin1String(picture))));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addWidget(button);
        buttons_[static_cast<size_t>(number)] = button;
        if (handler)
            connect(button, &QToolButton::clicked, this, handler);
        return button;
    };
    add(1, u"行追加", "row-add", &TAllEdit::ToolButton1Click);
    add(2, u"行削除", "row-delete", &TAllEdit::ToolButton2Click);
    add(11, u"上へ", "row-up", &TAllEdit::ToolButton11Click);
    add(12, u"下へ", "row-down", &TAllEdit::ToolButton12Click);
    bar->addSeparator();
    add(9, u"編集", "edit", &TAllEdit::ToolButton9Click)->setCheckable(true);
    QToolButton* width = add(6, u"幅調整", "width", &TAllEdit::WidthAdjust3Click);
    width->setMenu(findChild<QMenu*>(QStringLiteral("WidthAdjust1")));
    width->setPopupMode(QToolButton::MenuButtonPopup);
    QToolButton* lines = add(5, u"枠線", "lines", nullptr);
    lines->setMenu(findChild<QMenu*>(QStringLiteral("Wakusen1")));
    lines->setPopupMode(QToolButton::InstantPopup);
    QToolButton* sort = add(10, u"ｿｰﾄ", "sort", nullptr);
    sort->setMenu(findChild<QMenu*>(QStringLiteral("SortPop1")));
    sort->setPopupMode(QToolButton::InstantPopup);
    add(18, u"csvｾｰﾌﾞ", "csv-save", &TAllEdit::ToolButton18Click);
    bar->addSeparator();
    add(8, u"反映", "write-back", &TAllEdit::ToolButton8Click)->setEnabled(false);
    add(7, u"ﾘﾛｰﾄﾞ", "reload", &TAllEdit::ToolButton7Click)->setEnabled(false);
    add(3, u"ｷｬﾝｾﾙ", "cancel", &TAllEdit::ToolButton3Click);
    bar->addSeparator();
    connect(add(4, u"印刷", "print", nullptr), &QToolButton::clicked, this,
            [this] { ToolButton4Click(false); });
    bar->addSeparator();
    add(16, u"ﾍﾙﾌﾟ", "help", &TAllEdit::ToolButton16Click);
}

QToolButton* TAllEdit::button(int number) const
{
    return buttons_.at(static_cast<size_t>(number));
}

QAction* TAllEdit::menuItem(const QString& name) const
{
    return findChild<QAction*>(name);
}

const Options& TAllEdit::options() const
{
    return windows_.option->options();
}

void TAllEdit::startBuild(const EntryStore& store, const Options& options)
{
    grid_.fill(store);
    shownFields_[0] = true;
    for (int field = 1; field <= 7; ++field) {
        shownFields_[static_cast<size_t>(field)] = options.batchShowField(field);
        menuItem(QStringLiteral("Col%1").arg(field))->setVisible(options.batchShowField(field));
    }
    grid_.setHeader(0, QStringLiteral("登録名"));
}

void TAllEdit::finishBuild(const Options& options)
{
    for (int number : {1, 2, 7, 8})
        button(number)->setEnabled(false);
    setEditMode(false);
    if (grid_.isFullLayout()) {
        button(1)->setEnabled(true);
        button(2)->setEnabled(true);
    }
    int column = 1;
    for (int field = 1; field <= 7; ++field) {
        if (options.batchShowField(field)) {
            grid_.setHeader(column++, QLatin1Char(' ') +
                                          QString::fromUtf16(fieldCaptions[field - 1]) +
                                          QLatin1Char(' '));
        }
    }
    sort1_ = "00000000";
    WidthAdjust3Click();
    selectRow(0);
    refreshStatus();
}

int TAllEdit::currentRow() const
{
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TAllEdit::refreshStatus()
{
    statusBar_->showMessage(QString::number(grid_.rowCount()) +
                            QStringLiteral(" 件が登録されています..."));
}

void TAllEdit::Enabler()
{
    if (grid_.isFullLayout())
        button(8)->setEnabled(true);
    button(7)->setEnabled(true);
}

QByteArray TAllEdit::RandOut2() const
{
    // An empty pool gives an empty password, which the write-back then refuses.
    return generatePassword(options());
}

int TAllEdit::rowHeight() const
{
    return view_->verticalHeader()->defaultSectionSize();
}

void TAllEdit::setRowHeight(int height)
{
    view_->verticalHeader()->setDefaultSectionSize(height);
    // The header row is a row of the grid too: its lines lie inside the same height.
    view_->horizontalHeader()->setFixedHeight(height);
}

int TAllEdit::gridLineWidth() const
{
    return delegate_->lineWidth();
}

void TAllEdit::setEditMode(bool on)
{
    button(9)->setChecked(on);
    view_->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                   : QAbstractItemView::SelectRows);
    view_->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed
                              : QAbstractItemView::NoEditTriggers);
}

void TAllEdit::selectCell(int row, int column)
{
    const QModelIndex target = grid_.index(row, column);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (view_->selectionBehavior() == QAbstractItemView::SelectRows)
        flags |= QItemSelectionModel::Rows;
    view_->selectionModel()->setCurrentIndex(target, flags);
    view_->scrollTo(target);
}

void TAllEdit::selectRow(int row)
{
    const QModelIndex current = view_->currentIndex();
    selectCell(row, current.isValid() ? current.column() : 0);
}

void TAllEdit::ToolButton9Click()
{
    view_->commitEditor();
    if (!grid_.isFullLayout()) {
        windows_.platform.dialogs.message(
            QStringLiteral("各セル編集は、すべての項目（８項目）が表示されてなくてはなりません。"
                           "一度このウィンドウを閉じてからオプションで変更して下さい。"));
        button(9)->setChecked(false);
        return;
    }
    setEditMode(button(9)->isChecked());
}

void TAllEdit::ToolButton1Click()
{
    view_->commitEditor();
    if (!grid_.isFullLayout())
        return;
    QList<QByteArray> defaults = cp932::split(windows_.vault.defaultsLine(), ',');
    defaults.resize(4);
    BatchGrid::Cells cells;
    cells[1] = defaults[0];
    cells[2] = options().autoGenerateOnNew ? RandOut2() : defaults[1];
    cells[4] = defaults[2];
    cells[5] = defaults[3];
    cells[6] = dayText(windows_.platform.clock.today());
    grid_.appendRow(cells);
    refreshStatus();
    Enabler();
}

void TAllEdit::ToolButton2Click()
{
    view_->commitEditor();
    const int row = currentRow();
    if (!grid_.isFullLayout() || row < 0)
        return;
    auto& dialogs = windows_.platform.dialogs;
    // The grid always keeps one data row under its header; emptying the whole
    // list is the main window's command.
    if (grid_.rowCount() == 1) {
        dialogs.message(QStringLiteral("最後の1行は削除できません。すべて削除する場合は、"
                                       "メインウィンドウの『ﾃﾞｰﾀ全破棄』を使って下さい。"));
        return;
    }
    if (options().confirmActions &&
        dialogs.confirm(QStringLiteral("『") + grid_.cellText(row, 0) +
                        QStringLiteral("』を削除してもよろしいですか？")) != platform::Answer::Yes)
        return;
    grid_.removeRowAt(row);
    // The row that moved up into the deleted one's place becomes current.
    selectRow(std::min(row, grid_.rowCount() - 1));
    refreshStatus();
    Enabler();
}

void TAllEdit::ToolButton11Click()
{
    view_->commitEditor();
    const int row = currentRow();
    if (row == 0) {
        windows_.platform.dialogs.error(QStringLiteral("先頭行なので上に移動できません。"));
    } else if (row > 0) {
        grid_.swapRows(row, row - 1);
        selectRow(row - 1);
    }
    Enabler();
}

void TAllEdit::ToolButton12Click()
{
    view_->commitEditor();
    const int row = currentRow();
    if (row == grid_.rowCount() - 1) {
        windows_.platform.dialogs.error(QStringLiteral("最下位行なので下に移動できません。"));
    } else if (row >= 0) {
        grid_.swapRows(row, row + 1);
        selectRow(row + 1);
    }
    Enabler();
}

void TAllEdit::reportProblem(const BatchGrid::Problem& problem)
{
    auto& dialogs = windows_.platform.dialogs;
    switch (problem.kind) {
    case BatchGrid::Problem::None:
        return;
    case BatchGrid::Problem::Unencodable:
        dialogs.message(QStringLiteral("%1行目の『%2』に、Shift-JISで扱えない文字『%3』が"
                                       "含まれています。")
                            .arg(problem.row + 1)
                            .arg(grid_.header(problem.column).trimmed(), problem.text));
        break;
    case BatchGrid::Problem::DuplicateTitle:
        dialogs.message(QStringLiteral("『") + problem.text +
                        QStringLiteral("』は他の場所でも同じ登録名が使われています。"
                                       "名前を変更して下さい！"));
        selectRow(problem.row);
        return;
    case BatchGrid::Problem::MissingPassword:
        dialogs.message(QStringLiteral("パスワードが抜けている個所があります。"));
        selectRow(problem.row);
        return;
    case BatchGrid::Problem::Comma:
        dialogs.message(QStringLiteral("『,』（コンマ）はセル内で使う事はできません！"));
        break;
    case BatchGrid::Problem::LineBreak:
        dialogs.message(QStringLiteral("改行はセル内で使う事はできません！"));
        break;
    }
    selectCell(problem.row, problem.column);
}

void TAllEdit::ToolButton8Click()
{
    view_->commitEditor();
    if (!button(8)->isEnabled() || !grid_.isFullLayout())
        return;
    if (options().confirmActions &&
        windows_.platform.dialogs.confirm(QStringLiteral(
            "編集したものを反映させますが、よろしいですか？"
            "ソートした場合はその通りにリストに反映されてます。")) != platform::Answer::Yes)
        return;
    QHash<QByteArray, int> rowOfTitle;
    if (const BatchGrid::Problem problem = grid_.checkWriteBack(&rowOfTitle);
        problem.kind != BatchGrid::Problem::None) {
        reportProblem(problem);
        return;
    }
    writeBack(rowOfTitle);
}

void TAllEdit::writeBack(const QHash<QByteArray, int>& rowOfTitle)
{
    auto& dialogs = windows_.platform.dialogs;
    EntryStore& store = windows_.vault.entries();
    const write_back::Merge merge(grid_.snapshot(), grid_.writeBackEntries(), store.items());
    write_back::Side preferred = write_back::Side::Grid;
    if (!merge.conflicts().empty() || merge.orderConflict()) {
        switch (dialogs.confirmWithCancel(write_back::conflictQuestion(merge))) {
        case platform::Answer::Cancel:
            return;
        case platform::Answer::No:
            preferred = write_back::Side::MainWindow;
            break;
        case platform::Answer::Yes:
            break;
        }
    }
    if (const auto duplicate = merge.firstDuplicate(preferred, rowOfTitle)) {
        dialogs.message(write_back::duplicateAfterMergeMessage(duplicate->title));
        if (duplicate->gridRow >= 0)
            selectRow(duplicate->gridRow);
        return;
    }
    store.assign(merge.result(preferred));
    windows_.mainForm->updateEntryCounter();
    if (merge.mainWindowChanged())
        dialogs.message(write_back::mergedMessage(merge.mainWindowChanges(preferred),
                                                  static_cast<int>(merge.conflicts().size()),
                                                  preferred));
    hide();
}

void TAllEdit::ToolButton7Click()
{
    view_->commitEditor();
    if (!button(7)->isEnabled())
        return;
    if (options().confirmActions &&
        windows_.platform.dialogs.confirm(
            QStringLiteral("リストをリロードします。よろしいですか？")) != platform::Answer::Yes)
        return;
    windows_.mainForm->openBatchList();
}

void TAllEdit::ToolButton3Click()
{
    close();
}

void TAllEdit::ToolButton16Click()
{
    view_->commitEditor();
    windows_.mainForm->showHelp(8);
}

void TAllEdit::ToolButton4Click(bool fromMainWindow)
{
    view_->commitEditor();
    if (options().confirmActions &&
        windows_.platform.dialogs.confirm(
            QStringLiteral("テーブルを印刷しますか？印刷はそのまま反映されますので、"
                           "サイズ（幅）の修正は各自でお願いします。")) != platform::Answer::Yes) {
        if (fromMainWindow)
            ToolButton3Click();
        return;
    }
    print();
}

void TAllEdit::print()
{
    const std::unique_ptr<QPrinter> printer = windows_.platform.printDialog.choosePrinter();
    if (!printer)
        return;
    GridLook look;
    for (int column = 0; column < grid_.columnCount(); ++column)
        look.columnWidths.append(view_->horizontalHeader()->sectionSize(column));
    look.rowHeight = rowHeight();
    look.font = gridFont_;
    look.screenDpiX = view_->logicalDpiX();
    look.screenDpiY = view_->logicalDpiY();
    if (const std::optional<QString> failure = printGrid(*printer, grid_, look)) {
        QString text = QStringLiteral("印刷を開始できませんでした。");
        if (!failure->isEmpty())
            text += QLatin1Char('\n') + *failure;
        windows_.platform.dialogs.error(text);
    }
}

void TAllEdit::ToolButton18Click()
{
    view_->commitEditor();
    if (const BatchGrid::Problem problem = grid_.firstUnencodable();
        problem.kind != BatchGrid::Problem::None) {
        reportProblem(problem);
        return;
    }
    const QString path = windows_.mainForm->chooseCsvToSave();
    if (path.isEmpty())
        return;
    if (!guarded(windows_.platform.dialogs, [&] { SaveStringToFile(path, grid_.csvBytes()); }))
        return;
    if (options().confirmActions)
        windows_.platform.dialogs.message(QStringLiteral("CSV形式に保存しました。"));
}

void TAllEdit::setSortMode(SortMode mode)
{
    view_->commitEditor();
    sortMode_ = mode;
    const int index = mode == SortMode::Alternate ? 0 : mode == SortMode::AscendingOnly ? 1 : 2;
    menuItem(QStringLiteral("ptn0%1").arg(index))->setChecked(true);
}

void TAllEdit::ColSort(int field)
{
    view_->commitEditor();
    if (!shownFields_[static_cast<size_t>(field - 1)])
        return;
    char direction = sort1_[field - 1];
    if (sortMode_ == SortMode::AscendingOnly)
        direction = '0';
    else if (sortMode_ == SortMode::DescendingOnly)
        direction = '1';
    const int column =
        static_cast<int>(std::count(shownFields_.begin(), shownFields_.begin() + field - 1, true));
    grid_.sortByColumn(column, direction == '1');
    sort1_[field - 1] = direction == '0' ? '1' : '0';
    Enabler();
}

QList<int> TAllEdit::textWidths() const
{
    // A cell's width is the sum of its characters' advances, each measured once
    // in the grid's font: measuring every cell as a whole costs seconds for a
    // large list. Kerning only narrows a text, so the sum never clips it.
    const QFontMetrics metrics(gridFont_);
    QHash<QChar, int> advances;
    const auto cellWidth = [&](const QString& text) {
        int width = 0;
        for (const QChar character : text) {
            auto known = advances.constFind(character);
            if (known == advances.constEnd())
                known = advances.insert(character, metrics.horizontalAdvance(character));
            width += *known;
        }
        return width;
    };
    QList<int> widths;
    for (int column = 0; column < grid_.columnCount(); ++column) {
        int widest = metrics.horizontalAdvance(grid_.header(column));
        for (int row = 0; row < grid_.rowCount(); ++row)
            widest = std::max(widest, cellWidth(grid_.cellText(row, column)));
        widths.append(widest);
    }
    return widths;
}

void TAllEdit::applyWidths(int padding)
{
    const QList<int> widths = textWidths();
    for (int column = 0; column < widths.size(); ++column) {
        view_->horizontalHeader()->resizeSection(
            column, widths[column] > 0 ? widths[column] + padding : defaultColumnWidth_);
    }
}

void TAllEdit::WidthAdjust2Click()
{
    view_->commitEditor();
    applyWidths(5);
    setRowHeight(fontPixelSize + 4);
}

void TAllEdit::WidthAdjust3Click()
{
    view_->commitEditor();
    applyWidths(15);
    int total = 0;
    for (int column = 0; column < grid_.columnCount(); ++column)
        total += view_->horizontalHeader()->sectionSize(column);
    // Never so narrow that tool buttons hide behind the tool bar's overflow arrow.
    resize(std::max(total + 20, toolBar_->sizeHint().width()), height());
    setRowHeight(fontPixelSize + 6);
}

void TAllEdit::WidthAdjust4Click()
{
    view_->commitEditor();
    defaultColumnWidth_ = 80;
    view_->horizontalHeader()->setDefaultSectionSize(defaultColumnWidth_);
    for (int column = 0; column < grid_.columnCount(); ++column)
        view_->horizontalHeader()->resizeSection(column, defaultColumnWidth_);
}

void TAllEdit::setGridLineWidth(int width)
{
    view_->commitEditor();
    delegate_->setLineWidth(width);
    view_->horizontalHeader()->setStyleSheet(headerStyle(width));
    view_->viewport()->update();
}
