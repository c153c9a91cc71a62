// The page setup as a line of text, the form in which the settings file
// keeps the last confirmed Page Setup... and printing starts from it. The
// text is ours: size, orientation and margins in millimetres. A text we did
// not write (an older version's, or a damaged one) reads as nothing, and the
// printing system's defaults apply.
#pragma once

#include <QPageLayout>
#include <QString>

#include <optional>

namespace platform {

QString pageSetupText(const QPageLayout &layout);
std::optional<QPageLayout> pageLayoutFromText(const QString &text);

} // namespace platform
