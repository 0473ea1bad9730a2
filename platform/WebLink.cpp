/*
 * Parses link text as a tolerant QUrl and opens it only when it is a valid http or https address
 * with a host.
 */
#include "WebLink.h"

#include <QDesktopServices>

QUrl WebLink::parse(const QString& text)
{
    // Leading and trailing spaces are trimmed first.
    return QUrl(text.trimmed(), QUrl::TolerantMode);
}

bool WebLink::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

bool WebLink::open(const QString& text)
{
    const QUrl url = parse(text);
    if (!isWebAddress(url))
        return false;
    QDesktopServices::openUrl(url);
    return true;
}
