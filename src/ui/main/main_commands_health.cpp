// The password health report and showing the entry chosen in it.
#include "main_form.h"

#include "store/vault/vault.h"
#include "ui/common/shared_steps.h"
#include "ui/health/health_report_form.h"
#include "ui/window_context.h"

void TMainForm::openHealthReport()
{
    if (!healthReport_) {
        healthReport_ = new THealthReport(windows_, this);
        connect(healthReport_, &THealthReport::entryChosen, this, &TMainForm::showEntryWithId);
    }
    healthReport_->refresh();
    showCentred(healthReport_);
}

void TMainForm::showEntryWithId(quint64 id)
{
    // The list stays covered while a start-up password is asked, and hidden
    // while the program is locked: showing would copy the password too.
    if (heldByStartUpWindow() || !windows_.platform.windowGate.isOpen())
        return;
    const std::vector<EntryStore::Item>& items = entries().items();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [id](const EntryStore::Item& item) { return item.id == id; });
    if (found == items.end()) {
        windows_.platform.dialogs.message(
            QStringLiteral("この登録はもうありません。「再診断」で最新の状態にして下さい。"));
        return;
    }
    selectIndex(static_cast<int>(found - items.begin()));
    showSelectedEntry();
    raise();
    activateWindow();
}
