#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

struct Windows;

// The About box; it also opens addresses in the browser for the main window.
class TAbout : public QWidget {
    Q_OBJECT
public:
    explicit TAbout(Windows& windows);

    // Asks `question` (Yes/No) and opens `address` on Yes. Only web and mail
    // addresses are opened (siteAddress); any other text is refused with a
    // message naming it, before the question.
    void JumpURL(const QString& question, const QString& address);
    // Opens `address` at once, with the same check.
    void AutoJumpURL(const QString& address);

    // "OK": hides the box.
    void Button1Click();

protected:
    // Enter presses "OK" wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The address to open, or nothing after telling the user it is refused.
    std::optional<QUrl> openable(const QString& address);

    Windows& windows_;
};
