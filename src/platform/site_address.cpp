#include "site_address.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace platform {

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp");
}

// A mail address with no fields but the subject and the body: "attach=",
// "cc=" and the like would do more than start a mail to the address.
bool isPlainMail(const QUrl& url)
{
    if (url.path().isEmpty())
        return false;
    const QUrlQuery query(url);
    for (const auto& [field, value] : query.queryItems()) {
        const QString name = field.toLower();
        if (name != QLatin1String("subject") && name != QLatin1String("body"))
            return false;
    }
    return true;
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
    if (scheme == QLatin1String("mailto") && isPlainMail(url))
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

std::optional<QUrl> helpLinkAddress(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("mailto"))
        return std::nullopt;
    return siteAddress(link.toString(QUrl::FullyEncoded));
}

} // namespace platform
