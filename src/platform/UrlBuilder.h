// Addresses handed to the system's URL handler, built in one place so every
// part is percent-encoded: web pages and "mailto:" messages (an address with
// an optional subject and body, as the e-mail hand-off needs).
#pragma once

#include <QString>

namespace platform {

// A web address in its fully encoded form (spaces and other characters not
// allowed in a URL percent-encoded). Empty when the text is no http or https
// address.
QString webUrl(const QString &address);

// "mailto:" followed by the encoded address; with a subject or a body, a
// query of "subject=" and "body=" whose values are encoded so that no
// character of them ("&", "=", "?", "#", "+", line breaks, non-ASCII) can
// end a field or start another. Nothing follows the address when both are
// empty.
QString mailtoUrl(const QString &address, const QString &subject = QString(), const QString &body = QString());

} // namespace platform
