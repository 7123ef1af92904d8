#include "site_address.h"

#include <QRegularExpression>

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp");
}

// A complete address of an allowed scheme, or nothing.
std::optional<QUrl> checked(const QString& text)
{
    const QUrl url(text);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (isWebScheme(scheme) && !url.host().isEmpty())
        return url;
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return url;
    return std::nullopt;
}

} // namespace

std::optional<QUrl> siteAddress(const QString& text)
{
    const QString address = text.trimmed();
    // "name:" at the start is a scheme, unless digits follow it (a host and
    // its port, "example.com:8080").
    static const QRegularExpression schemeStart(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(?:[/?#]|$))"));
    if (schemeStart.match(address).hasMatch())
        return checked(address);
    // No scheme: a host name first, as "www.example.com" is, never a path.
    if (address.isEmpty() || !address.front().isLetterOrNumber())
        return std::nullopt;
    return checked(QStringLiteral("http://") + address);
}

QString refusedSiteAddressMessage(const QString& text)
{
    return QStringLiteral("『%1』は開けるアドレスではないため、開きませんでした。\n"
                          "サイトへジャンプできるのは、http://、https://、ftp://、mailto: で始まる"
                          "アドレスと、www.example.com のようにサイト名で始まるアドレスだけです。")
        .arg(text);
}
