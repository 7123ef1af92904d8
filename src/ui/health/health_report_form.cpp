/*
 * Builds the password health window: a HealthModel behind a sort proxy keyed on the model's
 * sortRole, with a summary line above and buttons below. refresh builds the report from the
 * vault's entries, fills the model and makes the first sorted row current. A vault change after
 * that only marks the report stale and adds a note to the summary; refresh clears it. A double
 * click, or Return/Enter on the table, emits entryChosen with the row's entry id, read through the
 * proxy so the sort order does not matter.
 */
#include "health_report_form.h"

#include "health_model.h"
#include "store/security/password_health.h"
#include "store/settings/options.h"
#include "store/vault/vault.h"
#include "ui/common/key_preview.h"
#include "ui/common/shared_steps.h"
#include "ui/common/wait_cursor.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

THealthReport::THealthReport(WindowContext& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), windows_(windows)
{
    setObjectName(QStringLiteral("HealthReport"));
    setWindowTitle(QStringLiteral("パスワード診断"));
    resize(600, 380);

    model_ = new HealthModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    // Without this the proxy would compare display text, so dates and reuse numbers would sort as
    // strings.
    sorted_->setSortRole(HealthModel::sortRole);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("HealthSummary"));
    summary_->setWordWrap(true);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("HealthTable"));
    table_->setModel(sorted_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(HealthModel::TitleColumn, 180);
    table_->setColumnWidth(HealthModel::ReasonColumn, 150);
    table_->setColumnWidth(HealthModel::StrengthColumn, 50);
    table_->setColumnWidth(HealthModel::ReuseColumn, 80);
    // Reused passwords first, each group together, in the entries' order.
    table_->horizontalHeader()->setSortIndicator(HealthModel::ReuseColumn, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    connect(table_, &QTableView::doubleClicked, this, &THealthReport::chooseRow);

    auto* again = new QPushButton(QStringLiteral("再診断"), this);
    again->setObjectName(QStringLiteral("HealthRefresh"));
    connect(again, &QPushButton::clicked, this, &THealthReport::refresh);
    auto* help = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ"), this);
    help->setObjectName(QStringLiteral("HealthHelp"));
    connect(help, &QPushButton::clicked, this, [this] { showHelpTopic(windows_, helpTopic); });
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("HealthClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // No button becomes the default when it has focus, so Return is left to the key preview below
    // instead of pressing a button.
    for (QPushButton* button : {again, help, close})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(again);
    buttons->addWidget(help);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_);
    layout->addLayout(buttons);

    // Return/Enter acts only while the table is the target; for any other widget the lambda
    // returns false. Escape closes the window from any child. The lambda returns true for each key
    // it handles.
    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* event, QWidget* target) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (target != table_)
                return false;
            chooseRow(table_->currentIndex());
            return true;
        case Qt::Key_Escape:
            QWidget::close();
            return true;
        default:
            return false;
        }
    });
    connect(&windows_.vault, &Vault::changed, this, [this] {
        // Once the report is stale, further changes do nothing, so the summary is rewritten only
        // once. refresh clears the flag.
        if (stale_)
            return;
        stale_ = true;
        showSummary();
    });
}

void THealthReport::refresh()
{
    // A reference into the store: the list must not change while the report is built and the model
    // is filled.
    const std::vector<EntryStore::Item>& entries = windows_.vault.entries().items();
    {
        // A long list takes a few seconds (zxcvbn for each distinct password).
        const WaitCursor waiting;
        // The wait cursor covers only the build and the model reset; it ends before the summary
        // and the selection are updated.
        const HealthReport report = buildHealthReport(entries, windows_.platform.clock.today(),
                                                      windows_.options.healthMaxAgeDays);
        model_->setReport(report, entries);
    }
    // All entries are counted here, while the model holds only the listed ones. With 120 entries
    // and 7 rows, the summary reads 登録 120 件のうち 7 件….
    entryCount_ = static_cast<int>(entries.size());
    stale_ = false;
    showSummary();
    // The first row is current and selected, so Enter at once shows the entry
    // the user sees marked.
    table_->setFocus();
    // An empty report leaves no current index; Enter then passes an invalid index, which chooseRow
    // ignores.
    if (sorted_->rowCount() > 0)
        table_->setCurrentIndex(sorted_->index(0, 0));
}

void THealthReport::showSummary()
{
    QString text = model_->rowCount() == 0
                       ? QStringLiteral("登録 %1 件に、見直しが必要なパスワードはありません。")
                             .arg(entryCount_)
                       : QStringLiteral("登録 %1 件のうち %2 件のパスワードを見直して下さい。")
                             .arg(entryCount_)
                             .arg(model_->rowCount());
    if (stale_)
        text += QStringLiteral("\n登録が変更されました。「再診断」で最新の状態にします。");
    summary_->setText(text);
}

void THealthReport::chooseRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The index belongs to the proxy; data() passes through to the model's entryIdRole for the
    // same row.
    Q_EMIT entryChosen(index.data(HealthModel::entryIdRole).value<quint64>());
}
