// The maker's addresses in one place: the web pages handed to the browser,
// the contact mailbox and the update feed the update check fetches.
#pragma once

#include <QString>

namespace platform {

inline const QString kMakerHomePage = QStringLiteral("https://www.varnholt.com/");
inline const QString kMakerDonationPage = QStringLiteral("https://www.varnholt.com/donate.html");
inline const QString kMakerContactAddress = QStringLiteral("contact@varnholt.com");
inline const QString kUpdateFeedAddress = QStringLiteral("https://www.varnholt.com/updates/tessaline.xml");

// The feed address every update check asks: kUpdateFeedAddress, unless a
// test has pointed the program at a server of its own.
QString updateFeedAddress();
// An empty address restores kUpdateFeedAddress.
void setUpdateFeedAddressForTesting(const QString &address);

} // namespace platform
