// Start-up: the ten windows in their order, the state the later windows find,
// and the three start-up paths.
#include "fixtures.h"

#include "store/cp932.h"
#include "ui/about/about_form.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/defaults_form.h"
#include "ui/editor/editing_form.h"
#include "ui/import/success_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"
#include "ui/password/setpass_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tenWindowsWithTheirCaptions()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        Windows& w = run.windows();
        const QList<QPair<QWidget*, QString>> expected = {
            {w.mainForm, QStringLiteral("Tovalune EX")},
            {w.allEdit, QStringLiteral("一括リスト")},
            {w.editing, QStringLiteral("登録フォーム（新規）")},
            {w.about, QStringLiteral("このソフトについて")},
            {w.option, QStringLiteral("オプション")},
            {w.setpass, QStringLiteral("起動時パスワード設定")},
            {w.defaults, QStringLiteral("新規作成時初期値設定")},
            {w.kidoupass, QStringLiteral("ログインパスワード")},
            {w.chkidoupass, QStringLiteral("起動時パスワード変更")},
            {w.success, QStringLiteral("前バージョンからの引き続き")},
        };
        for (const auto& [window, caption] : expected) {
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), caption);
        }
        QVERIFY2(run.fakes.dialogs.problems().isEmpty(), qPrintable(run.fakes.dialogs.problems()));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
