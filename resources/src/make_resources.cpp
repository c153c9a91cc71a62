// Draws the program's toolbar and window pictures and writes each as a picture
// file plus a mask file (black = opaque, white = transparent), under the exact
// names the program looks for. Run through make_resources.sh.
//
//   make_resources <output folder>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A calm, flat palette that sits well on common Linux desktop themes.
const QColor Blue1("#99c1f1"), Blue2("#62a0ea"), Blue3("#3584e4"), Blue4("#1c71d8"), Blue5("#1a5fb4");
const QColor Green3("#33d17a"), Green4("#2ec27e"), Green5("#26a269");
const QColor Yellow1("#f9f06b"), Yellow2("#f8e45c"), Yellow3("#f6d32d"), Yellow5("#e5a50a");
const QColor Orange3("#ff7800"), Orange4("#e66100");
const QColor Red1("#f66151"), Red3("#e01b24"), Red4("#c01c28"), Red5("#a51d2d");
const QColor Purple2("#c061cb"), Purple3("#9141ac"), Purple4("#813d9c"), Purple5("#613583");
const QColor Brown1("#cdab8f"), Brown3("#986a44");
const QColor Light1("#ffffff"), Light2("#f6f5f4"), Light3("#deddda"), Light4("#c0bfbc"), Light5("#9a9996");
const QColor Dark1("#77767b"), Dark2("#5e5c64"), Dark3("#3d3846"), Dark4("#241f31");

using Drawing = std::function<void(QPainter &)>;

// Round caps and joins keep stroke ends and corners soft at small sizes; most outline pens in the
// drawings come from here.
QPen line(const QColor &c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Every drawing works in a 32-unit square that render scales to the icon's size; half-unit
// coordinates put a 1-unit stroke on exactly one pixel column at 32 pixels, so edges stay crisp.
void newDocument(QPainter &p)
{
    QPainterPath page;
    page.moveTo(5.5, 2.5);
    page.lineTo(18.5, 2.5);
    page.lineTo(24.5, 8.5);
    page.lineTo(24.5, 28.5);
    page.lineTo(5.5, 28.5);
    page.closeSubpath();
    p.setPen(line(Light5, 1));
    p.setBrush(Light1);
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(18.5, 2.5);
    fold.lineTo(18.5, 8.5);
    fold.lineTo(24.5, 8.5);
    fold.closeSubpath();
    p.setBrush(Light3);
    p.drawPath(fold);
    p.setPen(line(Light4, 1.5));
    for (qreal y : {12.5, 16.5, 20.5})
        p.drawLine(QPointF(9, y), QPointF(y < 14 ? 20 : 15, y));
    p.setPen(Qt::NoPen);
    p.setBrush(Green5);
    // A disc of radius 8 under one of radius 7 gives a 1-unit darker rim without a pen.
    p.drawEllipse(QPointF(23, 23), 8, 8);
    p.setBrush(Green4);
    p.drawEllipse(QPointF(23, 23), 7, 7);
    p.setBrush(Light1);
    // The two bars cross at the disc's centre: 21.6 + 2.8 / 2 = 23 on each axis.
    p.drawRoundedRect(QRectF(21.6, 18, 2.8, 10), 1, 1);
    p.drawRoundedRect(QRectF(18, 21.6, 10, 2.8), 1, 1);
}

// The lid handle is drawn first, so the lid bar covers its lower edge.
void trashCan(QPainter &p)
{
    p.setPen(line(Red5, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12.5, 2.8, 7, 4.5), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Red5);
    p.drawRoundedRect(QRectF(5, 6, 22, 4), 1.5, 1.5);
    QPainterPath body;
    body.moveTo(7, 11);
    body.lineTo(25, 11);
    body.lineTo(23.4, 27);
    body.quadTo(23.2, 29.5, 20.8, 29.5);
    body.lineTo(11.2, 29.5);
    body.quadTo(8.8, 29.5, 8.6, 27);
    body.closeSubpath();
    p.setBrush(Red3);
    p.drawPath(body);
    p.setPen(line(Red1, 1.6));
    // The outer ribs lean in by 0.6 so that they follow the body's taper toward the bottom.
    p.drawLine(QPointF(12, 14.5), QPointF(12.6, 26));
    p.drawLine(QPointF(16, 14.5), QPointF(16, 26));
    p.drawLine(QPointF(20, 14.5), QPointF(19.4, 26));
}

void noteInfo(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Blue4);
    // The rim comes from the radius 14 disc showing around the radius 12.8 one.
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setBrush(Blue3);
    p.drawEllipse(QPointF(16, 16), 12.8, 12.8);
    p.setBrush(Light1);
    p.drawEllipse(QPointF(16, 9.2), 2.3, 2.3);
    p.drawRoundedRect(QRectF(14.1, 13, 3.8, 11.5), 1.2, 1.2);
    // The serif at the stem's top left; the next bar is the foot under the stem.
    p.drawRoundedRect(QRectF(12.5, 13, 4, 2.2), 0.8, 0.8);
    p.drawRoundedRect(QRectF(12.5, 22.6, 7, 2.2), 0.8, 0.8);
}

void printer(QPainter &p)
{
    // Paper waiting at the back.
    p.setPen(line(Light5, 1));
    p.setBrush(Light1);
    // The paper behind is drawn before the body so that the body hides its lower part.
    p.drawRect(QRectF(8.5, 2.5, 15, 10));
    // Body.
    p.setPen(Qt::NoPen);
    p.setBrush(Dark2);
    p.drawRoundedRect(QRectF(2.5, 10, 27, 13.5), 3, 3);
    p.setBrush(Dark1);
    p.drawRoundedRect(QRectF(2.5, 10, 27, 5), 3, 3);
    // The rounded band has all four corners rounded; this plain rectangle squares off its lower
    // two, so only the top corners stay rounded.
    p.drawRect(QRectF(2.5, 12.5, 27, 2.5));
    p.setBrush(Dark4);
    p.drawRoundedRect(QRectF(6.5, 18.5, 19, 2.5), 1, 1);
    // The printed page coming out.
    p.setPen(line(Light5, 1));
    p.setBrush(Light1);
    // The printed page is drawn after the body so that it lies over the slot.
    p.drawRect(QRectF(8.5, 19.5, 15, 10));
    p.setPen(line(Light4, 1.2));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(18, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(Green3);
    p.drawEllipse(QPointF(25.5, 13), 1.3, 1.3);
}

void ipodTransfer(QPainter &p)
{
    // The player.
    p.setPen(line(Dark1, 1));
    p.setBrush(Light2);
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 27), 3, 3);
    p.setPen(Qt::NoPen);
    // A vertical gradient from y 5 to y 14, spanning the screen's height.
    QLinearGradient screen(0, 5, 0, 14);
    screen.setColorAt(0, Blue2);
    screen.setColorAt(1, Blue4);
    p.setBrush(screen);
    p.drawRoundedRect(QRectF(5, 5, 10, 8.5), 1, 1);
    p.setBrush(Light4);
    p.drawEllipse(QPointF(10, 21.5), 5.3, 5.3);
    p.setBrush(Light1);
    p.drawEllipse(QPointF(10, 21.5), 1.9, 1.9);
    // The arrow: notes going across.
    QPainterPath arrow;
    // The arrow's tip is at the right edge (30.5, 16) and its shaft starts at x 19.5, next to the
    // player.
    arrow.moveTo(30.5, 16);
    arrow.lineTo(24, 9.5);
    arrow.lineTo(24, 13.5);
    arrow.lineTo(19.5, 13.5);
    arrow.lineTo(19.5, 18.5);
    arrow.lineTo(24, 18.5);
    arrow.lineTo(24, 22.5);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Green4);
    p.drawPath(arrow);
}

void envelope(QPainter &p)
{
    const QRectF body(2.5, 6.5, 27, 19);
    p.setPen(Qt::NoPen);
    p.setBrush(Blue3);
    p.drawRoundedRect(body, 2.5, 2.5);
    p.setPen(line(Blue5, 1.2));
    p.drawLine(QPointF(3.5, 24.5), QPointF(13, 16));
    p.drawLine(QPointF(28.5, 24.5), QPointF(19, 16));
    QPainterPath flap;
    // The flap is left open, so the pen strokes only its two slanting edges while the brush still
    // fills the triangle.
    flap.moveTo(3, 7.5);
    flap.lineTo(16, 18.5);
    flap.lineTo(29, 7.5);
    p.setPen(line(Light1, 1.6));
    p.setBrush(Blue2);
    p.drawPath(flap);
}

void gear(QPainter &p)
{
    QPainterPath shape;
    shape.addEllipse(QPointF(16, 16), 10.5, 10.5);
    // Eight teeth every 45 degrees, offset by 22.5 so none points straight up; each reaches from
    // 7.2 to 14.2 units from the centre.
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-2.6, -14.2, 5.2, 7), 1.2, 1.2);
        QTransform t;
        t.translate(16, 16);
        t.rotate(i * 45.0 + 22.5);
        // Each tooth is united into the outline so that the fill has no seams where a tooth meets
        // the disc.
        shape = shape.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 16), 4.3, 4.3);
    shape = shape.subtracted(hole);
    p.setPen(Qt::NoPen);
    p.setBrush(Dark2);
    p.drawPath(shape);
    QPainterPath ring;
    ring.addEllipse(QPointF(16, 16), 8, 8);
    // The lighter ring of radius 8 shares the same hole, so it reads as a hub around the axle.
    ring = ring.subtracted(hole);
    p.setBrush(Dark1);
    p.drawPath(ring);
}

void tag(QPainter &p, const QPointF &at, qreal angle, const QColor &fill, const QColor &edge)
{
    QPainterPath body;
    // The tag points left with its tip at the origin and runs 21 units to the right, 11 high; `at`
    // and `angle` place and turn it about that tip.
    body.moveTo(0, 0);
    body.lineTo(5.5, -5.5);
    body.lineTo(19, -5.5);
    body.quadTo(21, -5.5, 21, -3.5);
    body.lineTo(21, 3.5);
    body.quadTo(21, 5.5, 19, 5.5);
    body.lineTo(5.5, 5.5);
    body.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(5.8, 0), 1.7, 1.7);
    QTransform t;
    t.translate(at.x(), at.y());
    t.rotate(angle);
    p.setPen(line(edge, 1.2));
    p.setBrush(fill);
    // The hole is cut before the transform so that it turns together with the body.
    p.drawPath(t.map(body.subtracted(hole)));
}

void categories(QPainter &p)
{
    // Three tags fanned out at 12, 0 and -12 degrees, each drawn over the one before.
    tag(p, QPointF(3.5, 9), 12, Orange3, Orange4);
    tag(p, QPointF(6.5, 16.5), 0, Green4, Green5);
    tag(p, QPointF(4.5, 24.5), -12, Blue3, Blue5);
}

void styles(QPainter &p)
{
    QPainterPath letter;
    letter.moveTo(3, 26);
    letter.lineTo(12.5, 3);
    letter.lineTo(19, 3);
    letter.lineTo(28.5, 26);
    letter.lineTo(22.6, 26);
    letter.lineTo(20.6, 20.6);
    letter.lineTo(10.9, 20.6);
    letter.lineTo(8.9, 26);
    letter.closeSubpath();
    QPainterPath counter;
    // The triangular counter is cut from the letter so the background shows through.
    counter.moveTo(12.5, 16.2);
    counter.lineTo(19, 16.2);
    counter.lineTo(15.75, 7.4);
    counter.closeSubpath();
    QTransform slant;
    slant.translate(2.5, 0);
    // The shear moves x by -0.12 times y after the 2.5 shift: the base at y 26 moves left 0.62 and
    // the apex at y 3 moves right 2.14, so the letter leans like italic.
    slant.shear(-0.12, 0);
    QLinearGradient fill(0, 3, 0, 26);
    fill.setColorAt(0, Purple2);
    fill.setColorAt(1, Purple5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(slant.map(letter.subtracted(counter)));
    // A brush stroke beneath: the "style" in it.
    QPainterPath swash;
    swash.moveTo(4, 29.5);
    swash.cubicTo(12, 26.8, 20, 31.2, 28.5, 28);
    p.setPen(line(Orange3, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(swash);
}

void colouredTick(QPainter &p)
{
    QPainterPath tick;
    tick.moveTo(4.5, 17);
    tick.lineTo(12.5, 25);
    tick.lineTo(27.5, 7);
    QLinearGradient rainbow(4, 0, 28, 0);
    rainbow.setColorAt(0.0, Red3);
    rainbow.setColorAt(0.3, Orange3);
    rainbow.setColorAt(0.5, Yellow5);
    rainbow.setColorAt(0.7, Green4);
    rainbow.setColorAt(1.0, Blue3);
    // The gradient is the pen's brush, so the colour changes along the stroke from left to right,
    // not across it.
    p.setPen(QPen(QBrush(rainbow), 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// A note with a pencil lying across it: the program's own icon, at every size.
void pencilOnNote(QPainter &p)
{
    p.setPen(line(Yellow5, 1));
    p.setBrush(Yellow2);
    p.drawRoundedRect(QRectF(2.5, 4.5, 21, 25), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Yellow3);
    p.drawRect(QRectF(3, 5, 20, 3.5));
    p.setPen(line(Yellow5, 1.2));
    for (qreal y : {12.5, 16.5, 20.5, 24.5})
        p.drawLine(QPointF(6, y), QPointF(y > 20 ? 13 : 19.5, y));

    // The pencil is drawn along the local x axis with its tip at the origin; turned by -45 degrees
    // it runs from the tip at (11.5, 25.5) up to the right. restore drops this turn and keeps
    // render's scale.
    p.save();
    p.translate(11.5, 25.5);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    // Soft shadow on the note.
    p.setBrush(QColor(0, 0, 0, 40));
    // Drawn first, so the pencil covers the shadow except for the part showing past its lower
    // side.
    p.drawRoundedRect(QRectF(6, -1.5, 20, 6), 2, 2);
    // Wood cone and graphite tip.
    QPainterPath cone;
    cone.moveTo(0, 0);
    cone.lineTo(6.5, -3);
    cone.lineTo(6.5, 3);
    cone.closeSubpath();
    p.setBrush(Brown1);
    p.drawPath(cone);
    QPainterPath tip;
    tip.moveTo(0, 0);
    tip.lineTo(2.4, -1.1);
    tip.lineTo(2.4, 1.1);
    tip.closeSubpath();
    p.setBrush(Dark3);
    p.drawPath(tip);
    // Body, ferrule, eraser.
    p.setBrush(Blue3);
    p.drawRect(QRectF(6.5, -3, 12.5, 6));
    p.setBrush(Blue5);
    p.drawRect(QRectF(6.5, 1, 12.5, 2));
    p.setBrush(Blue2);
    p.drawRect(QRectF(6.5, -3, 12.5, 1.5));
    p.setBrush(Light4);
    p.drawRect(QRectF(19, -3, 2.5, 6));
    p.setBrush(Red1);
    p.drawRoundedRect(QRectF(21.5, -3, 3.5, 6), 1.3, 1.3);
    // Squares the eraser's inner end so only its outer end is rounded.
    p.drawRect(QRectF(21.5, -3, 1.5, 6));
    p.restore();
}

void donateCard(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Green5);
    p.drawRoundedRect(QRectF(1.5, 6.5, 29, 20), 3, 3);
    p.setBrush(Green4);
    // The lower rectangle is 1.5 units taller, leaving a darker lip along the card's bottom edge.
    p.drawRoundedRect(QRectF(1.5, 6.5, 29, 18.5), 3, 3);
    p.setBrush(Dark3);
    p.drawRect(QRectF(1.5, 10, 29, 4));
    p.setBrush(Yellow3);
    p.drawRoundedRect(QRectF(5, 17, 6, 4.5), 1, 1);
    p.setPen(line(Yellow5, 0.8));
    p.drawLine(QPointF(5, 19.25), QPointF(11, 19.25));
    p.setPen(Qt::NoPen);
    QPainterPath heart;
    // Four curves run from the heart's point at (23, 24) up round each lobe to the notch at (23,
    // 17.8).
    heart.moveTo(23, 24);
    heart.cubicTo(17, 20, 18.5, 15.5, 21, 16);
    heart.cubicTo(22.2, 16.2, 22.8, 17, 23, 17.8);
    heart.cubicTo(23.2, 17, 23.8, 16.2, 25, 16);
    heart.cubicTo(27.5, 15.5, 29, 20, 23, 24);
    p.setBrush(Light1);
    p.drawPath(heart);
}

void eject(QPainter &p)
{
    QPainterPath arrow;
    arrow.moveTo(16, 5);
    arrow.lineTo(27, 18.5);
    arrow.lineTo(5, 18.5);
    arrow.closeSubpath();
    // A pen of the fill colour with round joins softens the triangle's corners.
    p.setPen(line(Dark2, 2));
    p.setBrush(Dark2);
    p.drawPath(arrow);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 22, 24, 5), 1.5, 1.5);
}

void magnifier(QPainter &p)
{
    p.setPen(line(Dark3, 5));
    // The handle is drawn first so that the lens covers its inner end.
    p.drawLine(QPointF(20, 20), QPointF(27.5, 27.5));
    QRadialGradient lens(QPointF(11, 10), 10);
    lens.setColorAt(0, Light1);
    lens.setColorAt(1, Blue1);
    p.setPen(QPen(Dark2, 3));
    p.setBrush(lens);
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.setPen(line(Light1, 1.6));
    p.setBrush(Qt::NoBrush);
    // QPainter measures arcs in sixteenths of a degree: this glint runs from 100 to 170 degrees,
    // on the lens's upper left.
    p.drawArc(QRectF(7.5, 7.5, 11, 11), 100 * 16, 70 * 16);
}

// A drawing with its output names and pixel size; mask is null only for the desktop icons, which
// are written with their own transparency and no mask.
struct Icon
{
    const char *picture;
    const char *mask;
    int size;
    Drawing draw;
};

QImage render(const Icon &icon)
{
    QImage img(icon.size, icon.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared to transparent before drawing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 32-unit drawing space onto the image: at size 128 every unit becomes 4 pixels.
    p.scale(icon.size / 32.0, icon.size / 32.0);
    icon.draw(p);
    // The painter must end before the image is converted.
    p.end();
    // Straight, non-premultiplied ARGB gives partly transparent pixels their full colour values
    // for bleeding and plain alpha for the mask.
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Spreads the colours of the drawn pixels into the transparent ones around
// them, so the picture's lossy compression does not pull a background colour
// into the edges that the mask leaves visible.
QImage bleedColours(const QImage &argb)
{
    const int w = argb.width(), h = argb.height();
    std::vector<QRgb> rgb(size_t(w) * h);
    std::vector<bool> known(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = argb.pixel(x, y);
            rgb[size_t(y) * w + x] = c;
            // Any pixel with some coverage counts as known; only fully transparent ones are
            // filled.
            known[size_t(y) * w + x] = qAlpha(c) > 0;
        }
    for (int pass = 0; pass < 6; ++pass) {
        // Each pass reads the previous state and writes copies, so a pixel filled in this pass
        // feeds no neighbour until the next; colour spreads exactly one ring per pass, six rings
        // at most.
        std::vector<bool> next = known;
        std::vector<QRgb> out = rgb;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (known[size_t(y) * w + x])
                    continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[size_t(ny) * w + nx])
                            continue;
                        const QRgb c = rgb[size_t(ny) * w + nx];
                        r += qRed(c);
                        g += qGreen(c);
                        b += qBlue(c);
                        ++n;
                    }
                if (n) {
                    // The average of the known neighbours, truncated: neighbours (255, 0, 0) and
                    // (0, 0, 255) give (127, 0, 127).
                    out[size_t(y) * w + x] = qRgb(r / n, g / n, b / n);
                    next[size_t(y) * w + x] = true;
                }
            }
        rgb.swap(out);
        known.swap(next);
    }
    QImage result(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            result.setPixel(x, y, known[size_t(y) * w + x] ? (rgb[size_t(y) * w + x] | 0xff000000u) : 0xffffffffu);
    return result;
}

QImage maskOf(const QImage &argb)
{
    QImage mask(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        uchar *row = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            row[x] = uchar(255 - qAlpha(argb.pixel(x, y)));
    }
    return mask;
}

bool write(const QImage &img, const QString &path, const QByteArray &format)
{
    QImageWriter writer(path, format);
    // JPEG quality 95 keeps the mask's grey edges and the picture's colours close to what was
    // drawn.
    if (format == "jpeg")
        writer.setQuality(95);
    if (format == "tiff")
        writer.setCompression(1); // LZW
    // On failure the error is printed and false returned, so main carries on with the remaining
    // files.
    if (!writer.write(img)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

QByteArray formatFor(const QString &name)
{
    // The format is chosen from the name's ending: "coloredtick.jpg" gives jpeg, "New Pencil
    // Back.tif" gives tiff.
    if (name.endsWith(".jpg"))
        return "jpeg";
    if (name.endsWith(".tif"))
        return "tiff";
    return "png"; // the one picture without an extension; read by its content
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exits with 2 on wrong usage, kept apart from the 1 that means a write failed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_resources <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const std::vector<Icon> icons = {
        {"NewDocumentIcon.jpg", "NewDocumentIconMask.jpg", 32, newDocument},
        {"ToolbarDeleteIcon.jpg", "ToolbarDeleteIconMask.jpg", 32, trashCan},
        {"noteinfoicon.jpg", "noteinfoiconmask.jpg", 32, noteInfo},
        {"PrintIcon.jpg", "PrintIconMask.jpg", 32, printer},
        {"iPodTransferIcon.jpg", "iPodTransferIconMask.jpg", 32, ipodTransfer},
        {"EmailIcon.jpg", "EmailIconMask.jpg", 32, envelope},
        {"settingsicon.jpg", "settingsiconmask.jpg", 32, gear},
        {"Categoriesicon.jpg", "Categoriesiconmask.jpg", 32, categories},
        {"Stylesicon.jpg", "Stylesiconmask.jpg", 32, styles},
        {"coloredtick.jpg", "coloredtickmask.jpg", 32, colouredTick},
        {"New-Pencil-32.jpg", "New-Pencil-32Mask.jpg", 32, pencilOnNote},
        {"donatecard.jpg", "donatecardmask.jpg", 32, donateCard},
        {"ejecticon.jpg", "ejecticonmask.jpg", 32, eject},
        {"MagnifyingGlassIcon.jpg", "MagnifyingGlassIconMask.jpg", 32, magnifier},
        {"New Pencil Icon 128", "New Pencil Back.tif", 128, pencilOnNote},
    };
    // Written as write(...) && ok so each write still runs after an earlier failure; ok &&
    // write(...) would skip them.
    bool ok = true;
    for (const Icon &icon : icons) {
        const QImage drawn = render(icon);
        // The picture is written from the bled image but the mask from the drawn one, so bleeding
        // never changes which pixels show.
        ok = write(bleedColours(drawn), out.filePath(icon.picture), formatFor(icon.picture)) && ok;
        ok = write(maskOf(drawn), out.filePath(icon.mask), formatFor(icon.mask)) && ok;
    }
    // The icon the desktop shows for the program and its windows (installed
    // into the icon theme, and built into the program): the note and pencil
    // with their transparency, in the icon theme's usual sizes. The scalable
    // one, desktop/icons/scalable/tessaline.svg, is drawn by hand to match.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Both %1 take the same size, giving names such as "desktop/icons/48x48".
        const QString folder = QStringLiteral("desktop/icons/%1x%1").arg(size);
        // mkpath creates any missing folders on the way, relative to the output folder.
        out.mkpath(folder);
        // These go straight to PNG with their alpha, without bleeding or a mask; the mask name is
        // null because it is never read.
        ok = write(render({"tessaline.png", nullptr, size, pencilOnNote}), out.filePath(folder + "/tessaline.png"), "png")
             && ok;
    }
    // 1 when any file could not be written.
    return ok ? 0 : 1;
}
