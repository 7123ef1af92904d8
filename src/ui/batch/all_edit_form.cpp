/*
 * Shows the entry list as an editable grid in its own window. open() fills a BatchGrid model from
 * the EntryStore, with the fields that the Options show, and a GridView draws it through a
 * delegate that draws the lines. Tool buttons and popup menus drive row edits, sorting, column
 * widths, line widths, CSV saving and printing. Any edit reaches markChanged, which enables
 * write-back and reload. Write-back checks the grid, merges it with the store's current items,
 * asks when they conflict, assigns the result and hides the window. Most commands first commit any
 * open cell editor, so its text counts as an edit.
 */
#include "all_edit_form.h"

#include "store/entries/password_generator.h"

#include "grid_line_delegate.h"
#include "grid_printer.h"
#include "store/files/whole_file.h"
#include "store/settings/options.h"
#include "store/text/cp932.h"
#include "store/text/day_text.h"
#include "store/vault/vault.h"
#include "ui/common/error_guard.h"
#include "ui/common/input_method.h"
#include "ui/common/key_preview.h"
#include "ui/common/shared_steps.h"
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

// The sort items' captions by field.
constexpr std::array<const char16_t*, 8> sortCaptions{
    u"登録名 （&Title）\tCtrl+T",        u"ログイン名 （&Login）\tCtrl+L",
    u"パスワード （&Password）\tCtrl+P", u"URL （&URL）\tCtrl+U",
    u"メールアドレス （&Mail）\tCtrl+M", u"ジャンル （&Genre）\tCtrl+G",
    u"登録日 （&Day）\tCtrl+D",          u"更新日 （&New）\tCtrl+N"};

// Row heights are derived from this size: the tight fit gives 12 + 4 plus the line allowance, and
// the comfortable fit gives 12 + 6 plus that allowance.
constexpr int fontPixelSize = 12;

// The header borders follow the grid's line width. For example, 2 gives "2px solid rgb(192, 192,
// 192)" on the right and bottom of each section, and 0 gives no border at all.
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

TAllEdit::TAllEdit(WindowContext& windows)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), windows_(windows), grid_(this)
{
    setObjectName(QStringLiteral("AllEdit"));
    input_method::watchCompositions();
    setWindowTitle(QStringLiteral("一括リスト"));
    resize(857, 519);

    gridFont_ = QFont(QStringLiteral("MS UI Gothic"));
    gridFont_.setPixelSize(fontPixelSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menus must exist before the tool bar is built, because buildToolBar finds them by object
    // name.
    buildMenus();
    buildToolBar();

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("ToolBar3"));
    strip->setFixedHeight(2);
    layout->addWidget(strip);

    // Created after the tool bar and the strip, so the layout runs from top to bottom as tool bar,
    // strip, grid and status bar.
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
    // A minimum of 1 lets rows shrink to the tight fit, and lets the line-width changes shrink
    // them down to the 1 they clamp to.
    view_->verticalHeader()->setMinimumSectionSize(1);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setFont(gridFont_);
    view_->horizontalHeader()->setMinimumSectionSize(1);
    view_->horizontalHeader()->setDefaultSectionSize(defaultColumnWidth_);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view_->horizontalHeader()->setHighlightSections(false);
    // Clicking a header never sorts; sorting goes only through the sort menu.
    view_->horizontalHeader()->setSectionsClickable(false);
    view_->horizontalHeader()->setStyleSheet(headerStyle(1));
    setRowHeight(18);
    layout->addWidget(view_, 1);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    layout->addWidget(statusBar_);

    // This needs editModeButton_, so it runs after buildToolBar. The window starts in read-only
    // row selection.
    setEditMode(false);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TAllEdit::refreshStatus);
    // An edit committed from a cell editor, typed or composed through an input
    // method, changes the grid.
    connect(&grid_, &QAbstractItemModel::dataChanged, this, &TAllEdit::markChanged);
    // So does text committed into an open cell editor by the input method,
    // which no key press announces.
    connect(delegate_, &GridLineDelegate::editorTextEdited, this, &TAllEdit::markChanged);
    // The window sees key presses before its controls: Esc closes it even
    // from inside a cell editor.
    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* key, QWidget* target) {
        // Escape is consumed here, so an open cell editor never sees it.
        if (key->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        // Backspace counts as typing even though its text is not printable.
        const bool typesCharacter = !key->text().isEmpty() && (key->text().front().isPrint() ||
                                                               key->key() == Qt::Key_Backspace);
        // Only keys aimed at the grid or at one of its cell editors mark a change. Returning false
        // passes every key on to its target.
        if (typesCharacter && (target == view_ || view_->isAncestorOf(target)))
            markChanged();
        return false;
    });
}

TAllEdit::~TAllEdit() = default;

void TAllEdit::buildMenus()
{
    auto* sortMenu = new QMenu(this);
    sortMenu->setObjectName(QStringLiteral("SortPop1"));
    // The loop runs over all eight fields, with the Title at index 0. Each item is named Col0 to
    // Col7 and sorts by the field with its index.
    for (size_t field = 0; field < sortItems_.size(); ++field) {
        QAction* item = sortMenu->addAction(QString::fromUtf16(sortCaptions[field]));
        item->setObjectName(QStringLiteral("Col%1").arg(field));
        connect(item, &QAction::triggered, this,
                [this, field] { sortByField(static_cast<Field>(field)); });
        sortItems_[field] = item;
    }
    sortMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    // The group is exclusive, so only one sort mode is checked at a time.
    auto* sortModes = new QActionGroup(this);
    const std::array<const char16_t*, 3> modeCaptions{u"昇順､降順は交互に切り替え", u"昇順のみ",
                                                      u"降順のみ"};
    for (size_t index = 0; index < modeCaptions.size(); ++index) {
        QAction* item = sortMenu->addAction(QString::fromUtf16(modeCaptions[index]));
        item->setObjectName(QStringLiteral("ptn0%1").arg(index));
        item->setCheckable(true);
        // The item index is cast to SortMode, so the enumerators must follow the caption order:
        // alternate, ascending only, descending only.
        item->setChecked(static_cast<SortMode>(index) == sortMode_);
        sortModes->addAction(item);
        const auto mode = static_cast<SortMode>(index);
        connect(item, &QAction::triggered, this, [this, mode] { setSortMode(mode); });
        sortModeItems_[index] = item;
    }

    auto* widthMenu = new QMenu(this);
    widthMenu->setObjectName(QStringLiteral("WidthAdjust1"));
    const auto addWidthItem = [this, widthMenu](const char* name, const char16_t* caption,
                                                void (TAllEdit::*rule)()) {
        QAction* item = widthMenu->addAction(QString::fromUtf16(caption));
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, rule);
        return item;
    };
    tightWidthsItem_ = addWidthItem("WidthAdjust2", u"限界まで詰める", &TAllEdit::fitWidthsTight);
    comfortableWidthsItem_ =
        addWidthItem("WidthAdjust3", u"見やすく詰める", &TAllEdit::fitWidthsComfortable);
    equalWidthsItem_ = addWidthItem("WidthAdjust4", u"すべて等幅", &TAllEdit::setEqualWidths);

    auto* lineMenu = new QMenu(this);
    lineMenu->setObjectName(QStringLiteral("Wakusen1"));
    const std::array<std::pair<const char*, const char16_t*>, 6> lineItems{
        {{"N01", u"0（枠線なし）"},
         {"N11", u"1（標準）"},
         {"N21", u"2"},
         {"N31", u"3"},
         {"N41", u"4"},
         {"N61", u"5"}}};
    // The item index is the line width passed to setGridLineWidth, from 0 to 5.
    for (size_t width = 0; width < lineItems.size(); ++width) {
        QAction* item = lineMenu->addAction(QString::fromUtf16(lineItems[width].second));
        item->setObjectName(QString::fromLatin1(lineItems[width].first));
        connect(item, &QAction::triggered, this,
                [this, width] { setGridLineWidth(static_cast<int>(width)); });
        // Width 1 is the default item, matching headerStyle(1) applied in the constructor.
        if (width == 1)
            lineMenu->setDefaultAction(item);
        gridLineItems_[width] = item;
    }
}

void TAllEdit::buildToolBar()
{
    auto* bar = new QToolBar(this);
    toolBar_ = bar;
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    // layout() is the QVBoxLayout made in the constructor, so the tool bar becomes its first row.
    layout()->addWidget(bar);

    // The pictures are linked in with the window's library.
    Q_INIT_RESOURCE(batch);
    const auto add = [this, bar](const char* name, const char16_t* caption, const char* picture,
                                 void (TAllEdit::*command)()) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(name));
        button->setText(QString::fromUtf16(caption));
        button->setIcon(QIcon(QStringLiteral(":/batch/%1.svg").arg(QLatin1String(picture))));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addWidget(button);
        // A null command leaves the button with only its menu.
        if (command)
            connect(button, &QToolButton::clicked, this, command);
        return button;
    };
    const auto withMenu = [this](QToolButton* button, const char* menu,
                                 QToolButton::ToolButtonPopupMode mode) {
        button->setMenu(findChild<QMenu*>(QLatin1String(menu)));
        button->setPopupMode(mode);
        return button;
    };
    addRowButton_ = add("ToolButton1", u"行追加", "row-add", &TAllEdit::addRow);
    deleteRowButton_ = add("ToolButton2", u"行削除", "row-delete", &TAllEdit::deleteRow);
    moveUpButton_ = add("ToolButton11", u"上へ", "row-up", &TAllEdit::moveRowUp);
    moveDownButton_ = add("ToolButton12", u"下へ", "row-down", &TAllEdit::moveRowDown);
    bar->addSeparator();
    editModeButton_ = add("ToolButton9", u"編集", "edit", &TAllEdit::editModeToggled);
    editModeButton_->setCheckable(true);
    // With MenuButtonPopup, the main part of the button runs the comfortable fit and the arrow
    // opens the width menu. The InstantPopup buttons below open their menu on any click.
    widthsButton_ =
        withMenu(add("ToolButton6", u"幅調整", "width", &TAllEdit::fitWidthsComfortable),
                 "WidthAdjust1", QToolButton::MenuButtonPopup);
    gridLinesButton_ = withMenu(add("ToolButton5", u"枠線", "lines", nullptr), "Wakusen1",
                                QToolButton::InstantPopup);
    sortButton_ = withMenu(add("ToolButton10", u"ｿｰﾄ", "sort", nullptr), "SortPop1",
                           QToolButton::InstantPopup);
    csvSaveButton_ = add("ToolButton18", u"csvｾｰﾌﾞ", "csv-save", &TAllEdit::saveCsv);
    bar->addSeparator();
    writeBackButton_ = add("ToolButton8", u"反映", "write-back", &TAllEdit::writeBack);
    // Write-back and reload stay disabled until markChanged runs.
    writeBackButton_->setEnabled(false);
    reloadButton_ = add("ToolButton7", u"ﾘﾛｰﾄﾞ", "reload", &TAllEdit::reload);
    reloadButton_->setEnabled(false);
    cancelButton_ = add("ToolButton3", u"ｷｬﾝｾﾙ", "cancel", &TAllEdit::cancel);
    bar->addSeparator();
    printButton_ = add("ToolButton4", u"印刷", "print", &TAllEdit::print);
    bar->addSeparator();
    helpButton_ = add("ToolButton16", u"ﾍﾙﾌﾟ", "help", &TAllEdit::showHelp);
}

const Options& TAllEdit::options() const
{
    return windows_.options;
}

EntryStore& TAllEdit::entries() const
{
    return windows_.vault.entries();
}

void TAllEdit::open()
{
    const EntryStore& store = entries();
    // An empty store shows a message and leaves the window as it was.
    if (store.isEmpty()) {
        windows_.platform.dialogs.message(QStringLiteral("1件も登録されておりません。"));
        return;
    }
    build(store, options());
    showCentred(this);
}

void TAllEdit::openAndPrint()
{
    open();
    // isVisible tells whether open() went on to show the window; printing is offered only then.
    if (isVisible())
        askAndPrint(PrintStart::MainWindowCommand);
}

void TAllEdit::build(const EntryStore& store, const Options& options)
{
    BatchGrid::ShownFields shown{};
    for (size_t field = 0; field < shown.size(); ++field) {
        // The Title always has its column; the others as the Options say.
        shown[field] = field == 0 || options.batchShowField(static_cast<int>(field));
        // A hidden field's sort item is hidden too. sortByField also ignores fields that are not
        // shown.
        sortItems_[field]->setVisible(shown[field]);
    }
    grid_.fill(store, shown);
    // Passwords are typed as they are, never through the input method.
    const int passwordColumn =
        grid_.isShown(Field::Password) ? grid_.columnOf(Field::Password) : -1;
    // The column is -1 when passwords are not shown, so no column is set to direct input.
    delegate_->setDirectInputColumn(passwordColumn);
    view_->setDirectInputColumn(passwordColumn);
    grid_.setHeader(0, QStringLiteral("登録名"));
    for (size_t field = 1; field < shown.size(); ++field) {
        if (shown[field]) {
            // fieldCaptions has no Title entry, hence field - 1. The header is padded with a space
            // on each side, and reportProblem trims it off again.
            grid_.setHeader(grid_.columnOf(static_cast<Field>(field)),
                            QLatin1Char(' ') + QString::fromUtf16(fieldCaptions[field - 1]) +
                                QLatin1Char(' '));
        }
    }

    writeBackButton_->setEnabled(false);
    reloadButton_->setEnabled(false);
    // Rows can be added or deleted only when every field is shown.
    addRowButton_->setEnabled(grid_.isFullLayout());
    deleteRowButton_->setEnabled(grid_.isFullLayout());
    setEditMode(false);
    // Every field's next click starts ascending again after a rebuild.
    nextSortDirection_.fill(SortDirection::Ascending);
    fitWidthsComfortable();
    // The store was checked to be non-empty, so row 0 exists.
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

void TAllEdit::markChanged()
{
    // A partial layout can be reloaded but never written back.
    if (grid_.isFullLayout())
        writeBackButton_->setEnabled(true);
    reloadButton_->setEnabled(true);
}

QByteArray TAllEdit::generatedPassword() const
{
    // An empty pool gives an empty password, which the write-back then refuses.
    return generatePassword(options());
}

int TAllEdit::rowHeight() const
{
    // The headers use fixed resize mode, so the default section size is the height of every row.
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
    editModeButton_->setChecked(on);
    // Edit mode selects single cells and starts editing on a double click, the edit key or any
    // typed key. Otherwise whole rows are selected and nothing is editable.
    view_->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                   : QAbstractItemView::SelectRows);
    view_->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed
                              : QAbstractItemView::NoEditTriggers);
    // With editing off, typed keys search the titles as typed.
    view_->updateInputMethod();
}

void TAllEdit::selectCell(int row, int column)
{
    const QModelIndex target = grid_.index(row, column);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    // In row mode the Rows flag selects the whole row of the target cell, not just the cell.
    if (view_->selectionBehavior() == QAbstractItemView::SelectRows)
        flags |= QItemSelectionModel::Rows;
    view_->selectionModel()->setCurrentIndex(target, flags);
    view_->scrollTo(target);
}

void TAllEdit::selectRow(int row)
{
    const QModelIndex current = view_->currentIndex();
    // The current column is kept, or column 0 when there is no current cell.
    selectCell(row, current.isValid() ? current.column() : 0);
}

void TAllEdit::editModeToggled()
{
    view_->commitEditor();
    if (!grid_.isFullLayout()) {
        windows_.platform.dialogs.message(
            QStringLiteral("各セル編集は、すべての項目（８項目）が表示されてなくてはなりません。"
                           "一度このウィンドウを閉じてからオプションで変更して下さい。"));
        // The click has already toggled the checkable button, so it is unchecked by hand here.
        editModeButton_->setChecked(false);
        return;
    }
    setEditMode(editModeButton_->isChecked());
}

void TAllEdit::addRow()
{
    view_->commitEditor();
    if (!grid_.isFullLayout())
        return;
    QList<QByteArray> defaults = cp932::split(windows_.vault.defaultsLine(), ',');
    // Pads a short line with empty values, or cuts a long one to four. For example, "a,b" gives
    // login a, password b, and an empty mail and genre.
    defaults.resize(4);
    BatchGrid::Cells cells;
    const auto cell = [&cells](Field field) -> QByteArray& {
        return cells[static_cast<size_t>(field)];
    };
    cell(Field::Login) = defaults[0];
    // Auto-generation, when set, overrides the default password.
    cell(Field::Password) = options().autoGenerateOnNew ? generatedPassword() : defaults[1];
    cell(Field::Mail) = defaults[2];
    cell(Field::Genre) = defaults[3];
    // The Title, URL and update-day cells stay empty, as default-constructed in Cells.
    cell(Field::RegDay) = dayText(windows_.platform.clock.today());
    grid_.appendRow(cells);
    refreshStatus();
    markChanged();
}

void TAllEdit::deleteRow()
{
    view_->commitEditor();
    const int row = currentRow();
    // Nothing happens when no row is current or when fields are hidden.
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
    markChanged();
}

void TAllEdit::moveRowUp()
{
    view_->commitEditor();
    const int row = currentRow();
    if (row == 0) {
        windows_.platform.dialogs.error(QStringLiteral("先頭行なので上に移動できません。"));
    } else if (row > 0) {
        grid_.swapRows(row, row - 1);
        selectRow(row - 1);
    }
    markChanged();
}

void TAllEdit::moveRowDown()
{
    view_->commitEditor();
    const int row = currentRow();
    if (row == grid_.rowCount() - 1) {
        windows_.platform.dialogs.error(QStringLiteral("最下位行なので下に移動できません。"));
    } else if (row >= 0) {
        grid_.swapRows(row, row + 1);
        selectRow(row + 1);
    }
    markChanged();
}

void TAllEdit::reportProblem(const BatchGrid::Problem& problem)
{
    auto& dialogs = windows_.platform.dialogs;
    // DuplicateTitle and MissingPassword select the whole row and return early. The other problems
    // fall through to select the exact cell.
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

void TAllEdit::writeBack()
{
    view_->commitEditor();
    // Checked after commitEditor, because committing the editor can itself enable the button
    // through dataChanged.
    if (!writeBackButton_->isEnabled() || !grid_.isFullLayout())
        return;
    if (options().confirmActions &&
        windows_.platform.dialogs.confirm(QStringLiteral(
            "編集したものを反映させますが、よろしいですか？"
            "ソートした場合はその通りにリストに反映されてます。")) != platform::Answer::Yes)
        return;
    checkAndWriteBack();
}

bool TAllEdit::checkAndWriteBack()
{
    // checkWriteBack fills this set from the grid's titles, trimmed and case-folded. The merge
    // then uses it to look for duplicates.
    TitleSet rowOfTitle(TitleSet::Rule::TrimmedCaseFolded);
    if (const BatchGrid::Problem problem = grid_.checkWriteBack(&rowOfTitle);
        problem.kind != BatchGrid::Problem::None) {
        reportProblem(problem);
        return false;
    }
    return mergeIntoStore(rowOfTitle);
}

bool TAllEdit::settleBeforeProgramEnds()
{
    // A hidden window has no edits left to settle, so the program may end.
    if (!isVisible())
        return true;
    // Text typed into an open cell editor is an edit too.
    view_->commitEditor();
    if (!writeBackButton_->isEnabled())
        return true;
    // Yes returns the write-back's result, so a write-back that fails keeps the program running.
    // No discards the edits by closing the window, and Cancel returns false.
    switch (windows_.platform.dialogs.confirmWithCancel(write_back::unwrittenEditsQuestion())) {
    case platform::Answer::Yes:
        return checkAndWriteBack();
    case platform::Answer::No:
        cancel();
        return true;
    case platform::Answer::Cancel:
        break;
    }
    return false;
}

bool TAllEdit::mergeIntoStore(const TitleSet& rowOfTitle)
{
    auto& dialogs = windows_.platform.dialogs;
    EntryStore& store = entries();
    // The merge is built from the grid's snapshot, the grid's current entries and the store's
    // current items.
    write_back::Merge merge(grid_.snapshot(), grid_.writeBackEntries(), store.items());
    write_back::Side preferred = write_back::Side::Grid;
    // The question is asked only on conflicts. Yes keeps the grid's side and No keeps the main
    // window's side.
    if (!merge.conflicts().empty() || merge.orderConflict()) {
        switch (dialogs.confirmWithCancel(write_back::conflictQuestion(merge))) {
        case platform::Answer::Cancel:
            return false;
        case platform::Answer::No:
            preferred = write_back::Side::MainWindow;
            break;
        case platform::Answer::Yes:
            break;
        }
    }
    // Duplicates are looked for after the side is chosen, because the merged result may bring two
    // equal titles together. A gridRow below 0 means the duplicate has no row in the grid to
    // select.
    if (const auto duplicate = merge.firstDuplicate(preferred, rowOfTitle)) {
        dialogs.message(write_back::duplicateAfterMergeMessage(duplicate->title));
        if (duplicate->gridRow >= 0)
            selectRow(duplicate->gridRow);
        return false;
    }
    store.assign(merge.takeResult(preferred));
    // The summary appears only when the main window's list changed while the grid was open.
    if (merge.mainWindowChanged())
        dialogs.message(write_back::mergedMessage(merge.mainWindowChanges(preferred),
                                                  static_cast<int>(merge.conflicts().size()),
                                                  preferred));
    hide();
    return true;
}

void TAllEdit::reload()
{
    view_->commitEditor();
    if (!reloadButton_->isEnabled())
        return;
    if (options().confirmActions &&
        windows_.platform.dialogs.confirm(
            QStringLiteral("リストをリロードします。よろしいですか？")) != platform::Answer::Yes)
        return;
    // Reloading rebuilds the grid from the store, which drops the unwritten edits.
    open();
}

void TAllEdit::cancel()
{
    close();
}

void TAllEdit::showHelp()
{
    view_->commitEditor();
    showHelpTopic(windows_, 8);
}

void TAllEdit::print()
{
    askAndPrint(PrintStart::ListButton);
}

void TAllEdit::askAndPrint(PrintStart start)
{
    view_->commitEditor();
    if (options().confirmActions &&
        windows_.platform.dialogs.confirm(
            QStringLiteral("テーブルを印刷しますか？印刷はそのまま反映されますので、"
                           "サイズ（幅）の修正は各自でお願いします。")) != platform::Answer::Yes) {
        // When the main window's command opened this window just to print, declining the print
        // closes it again.
        if (start == PrintStart::MainWindowCommand)
            cancel();
        return;
    }
    printGridNow();
}

void TAllEdit::printGridNow()
{
    const std::unique_ptr<QPrinter> printer = windows_.platform.printDialog.choosePrinter();
    // A null printer means that no printer was chosen.
    if (!printer)
        return;
    // The clear-text warning is given only when the output goes to a PDF file.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        tellPdfIsClearText(windows_);
    GridLook look;
    for (int column = 0; column < grid_.columnCount(); ++column)
        look.columnWidths.append(view_->horizontalHeader()->sectionSize(column));
    look.rowHeight = rowHeight();
    look.font = gridFont_;
    // The on-screen widths, height and DPI are passed along so that printGrid can scale the screen
    // layout to the printer.
    look.screenDpiX = view_->logicalDpiX();
    look.screenDpiY = view_->logicalDpiY();
    // An empty failure text still reports the failure, only without detail.
    if (const std::optional<QString> failure = printGrid(*printer, grid_, look)) {
        QString text = QStringLiteral("印刷を開始できませんでした。");
        if (!failure->isEmpty())
            text += QLatin1Char('\n') + *failure;
        windows_.platform.dialogs.error(text);
    }
}

void TAllEdit::saveCsv()
{
    view_->commitEditor();
    // A CSV needs only that every cell encodes. The other write-back checks do not apply here.
    if (const BatchGrid::Problem problem = grid_.firstUnencodable();
        problem.kind != BatchGrid::Problem::None) {
        reportProblem(problem);
        return;
    }
    tellCsvIsClearText(windows_);
    const QString path = chooseCsvToSave(windows_);
    if (path.isEmpty())
        return;
    // When guarded returns false, the success message is skipped.
    if (!guarded(windows_.platform.dialogs, [&] { saveWholeFile(path, grid_.csvBytes()); }))
        return;
    if (options().confirmActions)
        windows_.platform.dialogs.message(QStringLiteral("CSV形式に保存しました。"));
}

void TAllEdit::setSortMode(SortMode mode)
{
    view_->commitEditor();
    sortMode_ = mode;
    // Checking the item keeps the menu in step with sortMode_.
    sortModeItem(mode)->setChecked(true);
}

void TAllEdit::sortByField(Field field)
{
    view_->commitEditor();
    if (!grid_.isShown(field))
        return;
    SortDirection& next = nextSortDirection_[static_cast<size_t>(field)];
    SortDirection direction = next;
    // A forced mode overrides the alternation, but next still flips from the direction actually
    // used. For example, in ascending-only mode, next becomes descending.
    if (sortMode_ == SortMode::AscendingOnly)
        direction = SortDirection::Ascending;
    else if (sortMode_ == SortMode::DescendingOnly)
        direction = SortDirection::Descending;
    grid_.sortByColumn(grid_.columnOf(field), direction);
    // Each field alternates on its own, from the direction it was last sorted in.
    next = direction == SortDirection::Ascending ? SortDirection::Descending
                                                 : SortDirection::Ascending;
    // A sort reorders the rows, and write-back carries that order into the list.
    markChanged();
}

QList<int> TAllEdit::textWidths() const
{
    // A cell's width is the sum of its characters' advances, each measured once
    // in the grid's font: measuring every cell as a whole costs seconds for a
    // large list. Kerning only narrows a text, so the sum never clips it.
    // Plain ASCII cells, the most, are summed from their bytes without decoding.
    const QFontMetrics metrics(gridFont_);
    // The advances of all 128 ASCII codes are measured once up front.
    std::array<int, 0x80> asciiAdvances;
    for (int code = 0; code < 0x80; ++code)
        asciiAdvances[static_cast<size_t>(code)] = metrics.horizontalAdvance(QChar(code));
    QHash<QChar, int> advances;
    const auto textWidth = [&](const QString& text) {
        int width = 0;
        for (const QChar character : text) {
            if (character.unicode() < 0x80) {
                width += asciiAdvances[character.unicode()];
                continue;
            }
            // Other characters are measured on their first use and then cached.
            auto known = advances.constFind(character);
            if (known == advances.constEnd())
                known = advances.insert(character, metrics.horizontalAdvance(character));
            width += *known;
        }
        return width;
    };
    const auto cellWidth = [&](QByteArrayView bytes, int row, int column) {
        // Empty bytes may stand for typed text CP932 cannot hold.
        int width = 0;
        for (const char byte : bytes) {
            const auto code = static_cast<unsigned char>(byte);
            // A byte of 0x80 or more starts a multibyte CP932 character, so the cell is measured
            // from its decoded text instead.
            if (code >= 0x80)
                return textWidth(grid_.cellText(row, column));
            width += asciiAdvances[code];
        }
        return bytes.isEmpty() ? textWidth(grid_.cellText(row, column)) : width;
    };
    QList<int> widths;
    // Widths start from the header texts, so no column is narrower than its header.
    for (int column = 0; column < grid_.columnCount(); ++column)
        widths.append(metrics.horizontalAdvance(grid_.header(column)));
    for (int row = 0; row < grid_.rowCount(); ++row) {
        const BatchGrid::CellViews cells = grid_.cellViews(row);
        for (int column = 0; column < grid_.columnCount(); ++column) {
            widths[column] = std::max(widths[column],
                                      cellWidth(cells[static_cast<size_t>(column)], row, column));
        }
    }
    return widths;
}

void TAllEdit::applyWidths(int padding)
{
    const QList<int> widths = textWidths();
    const int lines = GridLineDelegate::lineAllowance(gridLineWidth());
    for (int column = 0; column < widths.size(); ++column) {
        view_->horizontalHeader()->resizeSection(
            column, widths[column] > 0 ? widths[column] + padding + lines : defaultColumnWidth_);
    }
}

void TAllEdit::fitWidthsTight()
{
    view_->commitEditor();
    applyWidths(5);
    setRowHeight(fontPixelSize + 4 + GridLineDelegate::lineAllowance(gridLineWidth()));
}

void TAllEdit::fitWidthsComfortable()
{
    view_->commitEditor();
    applyWidths(15);
    const int lines = GridLineDelegate::lineAllowance(gridLineWidth());
    int total = 0;
    for (int column = 0; column < grid_.columnCount(); ++column)
        total += view_->horizontalHeader()->sectionSize(column);
    // Never so narrow that tool buttons hide behind the tool bar's overflow arrow.
    resize(std::max(total + 20, toolBar_->sizeHint().width()), height());
    setRowHeight(fontPixelSize + 6 + lines);
}

void TAllEdit::setEqualWidths()
{
    view_->commitEditor();
    // Also the width that applyWidths gives to empty columns.
    defaultColumnWidth_ = 80;
    view_->horizontalHeader()->setDefaultSectionSize(defaultColumnWidth_);
    for (int column = 0; column < grid_.columnCount(); ++column)
        view_->horizontalHeader()->resizeSection(column, defaultColumnWidth_);
}

void TAllEdit::setGridLineWidth(int width)
{
    view_->commitEditor();
    // Wider lines get room of their own between the cells.
    const int growth =
        GridLineDelegate::lineAllowance(width) - GridLineDelegate::lineAllowance(gridLineWidth());
    QHeaderView* columns = view_->horizontalHeader();
    for (int column = 0; column < grid_.columnCount(); ++column)
        columns->resizeSection(column, std::max(columns->sectionSize(column) + growth, 1));
    setRowHeight(std::max(rowHeight() + growth, 1));
    // This must come after growth is computed, since gridLineWidth() reads the delegate's current
    // width.
    delegate_->setLineWidth(width);
    view_->horizontalHeader()->setStyleSheet(headerStyle(width));
    // The viewport is repainted by hand so that the delegate's new width shows.
    view_->viewport()->update();
}
