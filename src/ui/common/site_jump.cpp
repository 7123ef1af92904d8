#include "site_jump.h"

#include "platform/site_address.h"

#include <optional>

namespace {

// The address to open, or nothing after telling the user it is refused.
std::optional<QUrl> openable(platform::Platform& services, const QString& field)
{
    std::optional<QUrl> url = platform::siteAddress(field);
    if (!url)
        services.dialogs.message(refusedSiteMessage(field));
    return url;
}

} // namespace

void openSiteAfterAsking(platform::Platform& services, const QString& question,
                         const QString& field)
{
    const std::optional<QUrl> url = openable(services, field);
    // The address as it will open, without a password it may hold.
    if (url && services.dialogs.confirm(question + QLatin1Char('\n') + url->toDisplayString()) ==
                   platform::Answer::Yes)
        services.shell.openAddress(*url);
}

void openSite(platform::Platform& services, const QString& field)
{
    if (const std::optional<QUrl> url = openable(services, field))
        services.shell.openAddress(*url);
}

QString refusedSiteMessage(const QString& field)
{
    return QStringLiteral("『%1』は開けるアドレスではないため、開きませんでした。\n"
                          "サイトへジャンプできるのは、http://、https://、ftp://、mailto: で始まる"
                          "アドレスと、www.example.com のようにサイト名で始まるアドレスだけです。")
        .arg(field);
}
