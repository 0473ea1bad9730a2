#pragma once

#include <QString>
#include <QUrl>

// A link's text opened in the desktop's browser. The text is parsed as it stands (a tolerant QUrl,
// no guessing of a scheme) and only a web address with a host is handed on: a bare word, a path,
// file:, javascript: or any other scheme opens nothing.
namespace WebLink
{
    QUrl parse(const QString& text);
    bool isWebAddress(const QUrl& url);
    // Whether the address was handed to the desktop (QDesktopServices; tests set a URL handler).
    bool open(const QString& text);
} // namespace WebLink
