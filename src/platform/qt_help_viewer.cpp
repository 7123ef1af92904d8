/*
 * Shows help pages in one QTextBrowser made on first use and reused afterwards; each request jumps
 * to an anchor, and follow checks every clicked link before anything leaves the file.
 */
#include "qt_services.h"

#include "site_address.h"

#include <QTextBrowser>
#include <QUrl>

namespace platform {

QtHelpViewer::~QtHelpViewer()
{
    // The browser has no parent, so this viewer deletes it; the QPointer is null if the window was
    // already destroyed.
    delete browser_;
}

void QtHelpViewer::showTopic(const QString& helpFile, int topic)
{
    // Topic 12 becomes the anchor "topic12".
    show(helpFile, QStringLiteral("topic%1").arg(topic));
}

void QtHelpViewer::showContents(const QString& helpFile)
{
    show(helpFile, QStringLiteral("contents"));
}

void QtHelpViewer::show(const QString& helpFile, const QString& anchor)
{
    // While the gate is shut the request is dropped, not kept for the unlock.
    if (!gate_.isOpen())
        return;
    if (!browser_) {
        browser_ = new QTextBrowser;
        browser_->setObjectName(QStringLiteral("helpViewer"));
        browser_->setWindowTitle(QStringLiteral("Tovalune EX ヘルプ"));
        // Every link is looked at before anything opens.
        browser_->setOpenLinks(false);
        browser_->resize(640, 560);
        QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_,
                         [this](const QUrl& link) { follow(link); });
    }
    QUrl url = QUrl::fromLocalFile(helpFile);
    url.setFragment(anchor);
    browser_->setSource(url, QTextDocument::HtmlResource);
    browser_->scrollToAnchor(anchor);
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

void QtHelpViewer::follow(const QUrl& link)
{
    // A place in the help file itself (the browser hands links over resolved
    // against the file).
    const auto sameFile = [this](const QUrl& url) {
        return url.adjusted(QUrl::RemoveFragment) ==
               browser_->source().adjusted(QUrl::RemoveFragment);
    };
    // A link that is only a fragment, such as "#topic3", scrolls within the page.
    if ((link.isRelative() && link.path().isEmpty()) || sameFile(link)) {
        browser_->scrollToAnchor(link.fragment());
        return;
    }
    if (const std::optional<QUrl> address = helpLinkAddress(link))
        shell_.openAddress(*address);
}

} // namespace platform
