// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/icons/painted_icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

#include "platform/qt/theme.h"

namespace quillet {

namespace {

// Each shape is drawn on a 24 by 24 grid, scaled to the rectangle asked for.
void DrawShape(QPainter& p, IconShape shape, const QColor& ink) {
    const QColor paper(255, 255, 255);
    // The width is in grid units, so it grows with the painter's scale: at 48 pixels a side the
    // line is 3.2 pixels wide.
    QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(ink);
    QPainterPath path;
    switch (shape) {
        case IconShape::Back:
        case IconShape::Forward:
        case IconShape::Up: {
            // An arrow pointing left, turned for the other two.
            p.translate(12, 12);
            // Positive angles turn clockwise on the screen, as y runs downwards: 90 degrees takes
            // the tip from (-9, 0) to (0, -9), the top.
            if (shape == IconShape::Forward) p.rotate(180);
            if (shape == IconShape::Up) p.rotate(90);
            path.moveTo(-9, 0);
            path.lineTo(-1, -8);
            path.lineTo(-1, -3.5);
            path.lineTo(9, -3.5);
            path.lineTo(9, 3.5);
            path.lineTo(-1, 3.5);
            path.lineTo(-1, 8);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case IconShape::Previous:
        case IconShape::Next: {
            p.translate(12, 12);
            // The half turn moves the bar as well: it stands left of the triangle for Previous and
            // right of it for Next, with the tip towards the bar in both.
            if (shape == IconShape::Next) p.rotate(180);
            p.drawRect(QRectF(-8, -7, 2.5, 14));
            path.moveTo(-4, 0);
            path.lineTo(8, -7.5);
            path.lineTo(8, 7.5);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case IconShape::Home: {
            path.moveTo(2.5, 12);
            path.lineTo(12, 3);
            path.lineTo(21.5, 12);
            // The roof is an open line of three points. With a brush set, drawPath would fill it
            // as if it were closed, so the brush is taken off here and put back for the walls.
            p.setBrush(Qt::NoBrush);
            QPen roof = pen;
            roof.setWidthF(2.2);
            p.setPen(roof);
            p.drawPath(path);
            p.setPen(pen);
            p.setBrush(ink);
            QPainterPath walls;
            walls.moveTo(5.5, 11);
            walls.lineTo(12, 5);
            walls.lineTo(18.5, 11);
            walls.lineTo(18.5, 21);
            // The outline steps in around the door, from x 10 to 14 and up to y 15, so the doorway
            // stays transparent and shows the toolbar behind it.
            walls.lineTo(14, 21);
            walls.lineTo(14, 15);
            walls.lineTo(10, 15);
            walls.lineTo(10, 21);
            walls.lineTo(5.5, 21);
            walls.closeSubpath();
            p.drawPath(walls);
            break;
        }
        case IconShape::File:
        case IconShape::Node: {
            path.moveTo(5, 2.5);
            path.lineTo(15, 2.5);
            path.lineTo(19.5, 7);
            path.lineTo(19.5, 21.5);
            path.lineTo(5, 21.5);
            path.closeSubpath();
            // The page is filled white on light and dark toolbars alike; only its outline and
            // lines take the ink.
            p.setBrush(paper);
            p.drawPath(path);
            p.drawLine(QPointF(15, 2.5), QPointF(15, 7));
            p.drawLine(QPointF(15, 7), QPointF(19.5, 7));
            // A file has lines of text on its page, a node is the same page left blank.
            if (shape == IconShape::File) {
                for (double y : {10.5, 13.5, 16.5, 19.0})
                    p.drawLine(QPointF(8, y), QPointF(16.5, y));
            }
            break;
        }
        case IconShape::MoreAcross:
        case IconShape::MoreDown: {
            p.translate(12, 12);
            if (shape == IconShape::MoreDown) p.rotate(90);
            QPen chevron = pen;
            chevron.setWidthF(2.2);
            p.setPen(chevron);
            p.setBrush(Qt::NoBrush);
            // Each moveTo starts a new subpath, so one path holds two separate chevrons, spanning
            // x -6 to -1 and 1 to 6. They point right, and the quarter turn above makes them point
            // down.
            for (double x : {-6.0, 1.0}) {
                path.moveTo(x, -6);
                path.lineTo(x + 5, 0);
                path.lineTo(x, 6);
            }
            p.drawPath(path);
            break;
        }
        case IconShape::Folder: {
            path.moveTo(2.5, 6);
            path.lineTo(9, 6);
            path.lineTo(11, 8);
            path.lineTo(21.5, 8);
            path.lineTo(21.5, 19.5);
            path.lineTo(2.5, 19.5);
            path.closeSubpath();
            // The body takes a lighter tint of the ink, so that the outline and the line across
            // the front still show on it.
            QColor fill = ink.lighter(170);
            p.setBrush(fill);
            p.drawPath(path);
            p.drawLine(QPointF(2.5, 10.5), QPointF(21.5, 10.5));
            break;
        }
    }
}

// The icons' ink on the application's palette: today's dark blue on a light toolbar, a
// light blue on a dark one, each made to stand out from the toolbar; a disabled
// command's in the palette's disabled text colour, as the style's icons would be.
QColor Ink(QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    const QColor bar = palette.color(QPalette::Active, QPalette::Window);
    // The disabled colour is returned as the palette has it, without the contrast step below.
    if (mode == QIcon::Disabled) return palette.color(QPalette::Disabled, QPalette::WindowText);
    bool dark = bar.lightnessF() < 0.5;
    QColor ink = Reaching(dark ? QColor(150, 190, 240) : QColor(36, 72, 120), {bar});
    // An icon pointed at or selected shifts its ink towards the toolbar's lightness: darker on a
    // dark bar, lighter on a light one.
    if (mode == QIcon::Active || mode == QIcon::Selected)
        ink = dark ? ink.darker(115) : ink.lighter(115);
    return ink;
}

// Draws one shape at whatever size is asked for. The engine holds the shape alone and works out
// the ink at each request, so an icon already handed out follows a change of the application's
// palette when it is next drawn.
class PaintedIconEngine : public QIconEngine {
  public:
    explicit PaintedIconEngine(IconShape shape) : shape_(shape) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor ink = Ink(mode);
        // The icon keeps its square form, centred in the rectangle: in one of 32 by 24 the side is
        // 24, the shape starts 4 pixels in from the left and the scale is 1.
        double side = std::min(rect.width(), rect.height());
        // DrawShape moves and turns the painter and changes its pen and brush without undoing it,
        // so the caller's state is saved here and restored after.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 24.0, side / 24.0);
        DrawShape(*painter, shape_, ink);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The size asked for is in logical pixels and the pixmap is made in device pixels: 16 by
        // 16 at a scale of 2 gives 32 by 32.
        const QSize device = size * scale;
        // The ink is part of the key, so that a new palette does not bring back pixmaps in the old
        // colours. The on or off state is left out, as paint ignores it.
        const QString key = QStringLiteral("quillet-icon-%1-%2-%3x%4-%5")
                                .arg(static_cast<int>(shape_))
                                .arg(static_cast<int>(mode))
                                .arg(device.width())
                                .arg(device.height())
                                .arg(Ink(mode).rgba(), 8, 16);
        QPixmap pm;
        if (QPixmapCache::find(key, &pm)) return pm;
        pm = QPixmap(device);
        // A new pixmap's contents are undefined, and the shape covers only part of it.
        pm.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has finished with the pixmap
            // before the pixmap is changed, cached and returned.
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), device), mode, state);
        }
        // Set only after painting, as the rectangle painted above is in device pixels; set
        // earlier, it would scale the painter's coordinates a second time.
        pm.setDevicePixelRatio(scale);
        QPixmapCache::insert(key, pm);
        return pm;
    }

    // Shapes are drawn to fit, so any size asked for can be given exactly.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new PaintedIconEngine(shape_); }
    QString key() const override { return QStringLiteral("quillet-painted"); }

  private:
    IconShape shape_;
};

}  // namespace

// The QIcon takes ownership of the engine and deletes it with its last copy.
QIcon PaintedIcon(IconShape shape) { return QIcon(new PaintedIconEngine(shape)); }

}  // namespace quillet
