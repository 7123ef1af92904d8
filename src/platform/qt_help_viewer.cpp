#include "qt_services.h"

#include <QTextBrowser>
#include <QUrl>

namespace platform {

QtHelpViewer::~QtHelpViewer()
{
    delete browser_;
}

void QtHelpViewer::showTopic(const QString& helpFile, int topic)
{
    show(helpFile, QStringLiteral("topic%1").arg(topic));
}

void QtHelpViewer::showContents(const QString& helpFile)
{
    show(helpFile, QStringLiteral("contents"));
}

void QtHelpViewer::show(const QString& helpFile, const QString& anchor)
{
    if (!browser_) {
        browser_ = new QTextBrowser;
        browser_->setWindowTitle(QStringLiteral("Tovalune EX ヘルプ"));
        browser_->setOpenExternalLinks(true);
        browser_->resize(640, 560);
    }
    QUrl url = QUrl::fromLocalFile(helpFile);
    url.setFragment(anchor);
    browser_->setSource(url, QTextDocument::HtmlResource);
    browser_->scrollToAnchor(anchor);
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

} // namespace platform
