#pragma once

#include "platform/platform.h"

#include <QString>

// Opening the address of a URL field with the desktop's handler (a web page
// in the browser, a mail in the mail program). Only the addresses that
// platform::siteAddress takes are opened; any other text is refused with a
// message naming it, before anything is asked.

// Asks `question` (Yes/No), with the address it will open on a line of its
// own below it, and opens the address on Yes.
void openSiteAfterAsking(platform::Platform& services, const QString& question,
                         const QString& field);
// Opens the address at once, with the same check.
void openSite(platform::Platform& services, const QString& field);

// The message for a text that is not an address the program opens, naming it.
QString refusedSiteMessage(const QString& field);
