// The update feed's reply, which any server on the way can write: the reader
// must never crash and must give one of its four codes, offering a product
// page only with a newer version, and only an http or https one (or the
// maker's home page); the version order must be antisymmetric on any two
// texts.
#include "platform/MakerLinks.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace update;
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    if (readFeedReply(404, body, QStringLiteral("4.2")).code != NotAFeed)
        std::abort();
    const FeedReading feed = readFeedReply(200, body, QStringLiteral("4.2"));
    switch (feed.code) {
    case UpToDate:
    case NotAFeed:
    case NoVersion:
        if (!feed.productPage.isEmpty())
            std::abort();
        break;
    case NewerVersion: {
        const QString scheme = QUrl(feed.productPage.trimmed()).scheme().toLower();
        if (feed.productPage != platform::kMakerHomePage && scheme != QLatin1String("http")
            && scheme != QLatin1String("https"))
            std::abort();
        break;
    }
    default:
        std::abort();
    }

    // The bytes as two version texts, split at the first NUL.
    const qsizetype cut = body.indexOf('\0');
    const QString a = QString::fromUtf8(cut < 0 ? body : body.left(cut));
    const QString b = cut < 0 ? QString() : QString::fromUtf8(body.mid(cut + 1));
    if (compareVersions(a, a) != 0 || compareVersions(a, b) != -compareVersions(b, a))
        std::abort();
    return 0;
}
