#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace platform {

// The addresses the program hands to the desktop: web pages (http, https),
// file servers (ftp) and mail (mailto, with at most a subject and a body). A
// URL field is free text and can come from an imported CSV file, and the help
// file lies in a folder anyone may have written to, so nothing else is opened:
// no local file, "file:" address, launcher, other registered scheme, or mail
// that attaches a file or adds hidden recipients.
//
// The address to open for the text of a URL field, or nothing when it is not
// one of these. A text without a scheme ("www.example.com",
// "example.com:8080/x") opens as an http address. Blanks around it are ignored.
std::optional<QUrl> siteAddress(const QString& text);

// The address to open for a link of the help file: as siteAddress, but only
// for web pages and mail.
std::optional<QUrl> helpLinkAddress(const QUrl& link);

} // namespace platform
