#include "shell/ProgramIcon.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <map>

namespace shell {

namespace {

// The sizes title bars, task bars and window switchers draw. Each one the
// window carries is decoded and handed to the X server as the window is made;
// the larger ones stay in the installed icon theme, where a desktop that wants
// them finds them through the desktop entry.
constexpr std::array kSizes{16, 22, 24, 32, 48, 64};

class ProgramIconEngine final : public QIconEngine
{
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        Q_UNUSED(state);
        const int side = bestSide(size);
        QPixmap picture = pictureOf(side);
        if (picture.isNull())
            return picture;
        // Never larger than asked for, as an icon's pictures go.
        if (side > size.width() || side > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A disabled or selected picture as the style makes it from the plain one.
        if (mode != QIcon::Normal)
            return QIcon(picture).pixmap(picture.size(), mode, state);
        return picture;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = bestSide(size);
        return side > size.width() || side > size.height() ? QSize(side, side).scaled(size, Qt::KeepAspectRatio)
                                                            : QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : kSizes)
            sizes << QSize(side, side);
        return sizes;
    }

    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("TessalineProgramIcon"); }

private:
    // The smallest picture that covers `size`, or the largest there is.
    static int bestSide(const QSize &size)
    {
        const int wanted = std::max(size.width(), size.height());
        for (int side : kSizes)
            if (side >= wanted)
                return side;
        return kSizes.back();
    }

    QPixmap pictureOf(int side)
    {
        auto found = m_pictures.find(side);
        if (found == m_pictures.end()) {
            QImageReader reader(QStringLiteral(":/icons/%1x%1/tessaline.png").arg(side), QByteArrayLiteral("png"));
            // Qt's own PNG reader, without asking every image plugin first.
            reader.setAutoDetectImageFormat(false);
            found = m_pictures.emplace(side, QPixmap::fromImage(reader.read())).first;
        }
        return found->second;
    }

    std::map<int, QPixmap> m_pictures;
};

} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}

} // namespace shell
