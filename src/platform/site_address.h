#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The addresses the site jump opens: web pages (http, https), file servers
// (ftp) and mail (mailto). A URL field is free text and can come from an
// imported CSV file, so nothing else is handed to the desktop: no local file,
// "file:" address, launcher or other registered scheme.
//
// The address to open for the text of a URL field, or nothing when it is not
// one of these. A text without a scheme ("www.example.com",
// "example.com:8080/x") opens as an http address. Blanks around it are ignored.
std::optional<QUrl> siteAddress(const QString& text);

// The message for a text that siteAddress refuses, naming it.
QString refusedSiteAddressMessage(const QString& text);
