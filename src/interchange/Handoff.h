// URLs handed to the desktop: a new mail message holding a note, and the
// editor's selection opened as a web address.
#pragma once

#include <QString>

namespace interchange {

// "mailto:?subject=...&body=..." naming no recipient. Carriage returns become
// "%0d" in the body and "%20" in the subject, tabs and spaces "%20"; every
// other character that could end or split a field (reserved characters,
// control characters) and every character outside ASCII is percent-encoded
// as UTF-8, so a note's text can never add a header or cut the body short.
QString mailtoUrl(const QString &subject, const QString &body);

// The URL for a selected text: as it is when it begins with "http://",
// "ftp://", "mailto:", "https://" or "feed://" (case ignored), "http://"
// before it otherwise, a text beginning with "www." included. Never trimmed;
// only what an address cannot carry (spaces, line breaks and other control
// characters, characters outside ASCII, the few ASCII ones no URL may hold,
// a "%" that starts no escape) is percent-encoded as UTF-8, so that the
// desktop's URL handler takes the whole text.
QString selectionUrl(const QString &selection);

inline const QString kSelectTextForUrlMessage = QStringLiteral("Please select the text to be used as the URL.");

} // namespace interchange
