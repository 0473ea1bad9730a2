// Draws the program's pictures from plain-text tables, so every picture has a source in the tree.
//
// Usage: vvm_picgen <output folder> <table>...
//
// A table line names one picture and how to draw it:
//   Page/File.png  WxH  key=value ...
// Keys (all optional):
//   shape=rect|round|circle|none   the body (default rect)
//   bg=COLOUR        body fill; "a,b" gives a vertical gradient from a to b; "spectrum" every hue from left to right
//   border=COLOUR    body outline; bw=N its width (default 1)
//   radius=N         corner radius of shape=round
//   inset=N          body drawn N pixels inside the picture
//   glyph=NAME       a symbol drawn over the body; fg=COLOUR its colour; gs=N its size in percent (default 60)
//   level=N          fill level in percent for glyph=battery
//   text="..."       a text drawn centred; ts=N its pixel size; fg=COLOUR its colour
//   colours=256      more than 256 colours are reduced to 256, so the picture is written with a palette
//   stored=1         written without compression: a file hundreds of times bigger that decodes in half the time
// COLOUR is #rgb, #rrggbb, #aarrggbb, "none" or a palette name prefixed with @ (see palette()).
// Lines starting with # and blank lines are skipped; a later line for the same file replaces an earlier one.
// A picture of at most 256 colours is written with a palette: the same pixels, a fraction of the work to
// decode (the 1020x700 backgrounds and the device tiles are decoded while the program starts).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    // Named colours for the @name form of COLOUR; the table is built once, on the first call, and
    // shared by every lookup.
    const QHash<QString, QColor>& palette()
    {
        static const QHash<QString, QColor> colours{
            {"bg", QColor("#17191e")},       {"panel", QColor("#22252c")},  {"panel2", QColor("#2b2f38")},
            {"raised", QColor("#343944")},   {"border", QColor("#3d4350")}, {"fg", QColor("#e6e8ec")},
            {"muted", QColor("#8a909c")},    {"accent", QColor("#ff6a2b")}, {"accent2", QColor("#ff8f5c")},
            {"accentdim", QColor("#a8451c")}, {"ok", QColor("#3cc47c")},   {"warn", QColor("#f0b429")},
            {"bad", QColor("#e5484d")},      {"info", QColor("#3a9bff")},   {"dark", QColor("#0f1014")},
        };
        return colours;
    }

    QColor parseColour(const QString& text)
    {
        // An empty value and "none" both give a fully transparent colour, which draw() treats as
        // no border because its alpha is 0.
        if (text.isEmpty() || text == "none")
            return Qt::transparent;
        // @name/alpha replaces the palette colour's alpha with the number after the slash, e.g.
        // @accent/128 gives the accent colour at alpha 128; an unknown name falls back to magenta,
        // so it stands out in the picture.
        if (text.startsWith('@')) {
            const QString name = text.mid(1);
            const int alphaAt = name.indexOf('/');
            QColor colour = palette().value(alphaAt < 0 ? name : name.left(alphaAt), Qt::magenta);
            if (alphaAt >= 0)
                colour.setAlpha(name.mid(alphaAt + 1).toInt());
            return colour;
        }
        // Anything else goes to QColor's own parser; a text it cannot read gives an invalid
        // QColor.
        return QColor(text);
    }

    // One parsed table line: the output path relative to the output folder, the pixel size, and
    // every key=value pair with its value kept as raw text, including the quotes of text=.
    struct Picture
    {
        QString file;
        QSize size;
        QHash<QString, QString> keys;
    };

    QStringList tokens(const QString& line)
    {
        // A token is either key="..." with spaces allowed inside the quotes, or any run of
        // non-space characters; the quoted form comes first in the alternation, so text="Hello
        // world" stays one token with its quotes.
        static const QRegularExpression token(R"re((\S+="[^"]*"|\S+))re");
        QStringList out;
        auto it = token.globalMatch(line);
        while (it.hasNext())
            out << it.next().captured(1);
        return out;
    }

    // Builds the outline of a named symbol inside box, mostly from fractions of its width and
    // height through pt(); an unknown name returns an empty path, which draw() reports. Only the
    // battery uses level.
    QPainterPath glyphPath(const QString& name, const QRectF& box, int level)
    {
        QPainterPath path;
        const qreal w = box.width();
        const qreal h = box.height();
        const QPointF c = box.center();
        // Maps unit coordinates into box, e.g. on a 40x40 box at (10,10), pt(0.5, 0.25) is (30,
        // 20).
        auto pt = [&](qreal x, qreal y) { return QPointF(box.left() + x * w, box.top() + y * h); };
        if (name == "close") {
            path.moveTo(pt(0.15, 0.15));
            path.lineTo(pt(0.85, 0.85));
            path.moveTo(pt(0.85, 0.15));
            path.lineTo(pt(0.15, 0.85));
        } else if (name == "min") {
            path.moveTo(pt(0.15, 0.55));
            path.lineTo(pt(0.85, 0.55));
        } else if (name == "left" || name == "right" || name == "up" || name == "down") {
            // The three points are added without closing, so the stroked result is an open V
            // rather than a triangle.
            QPolygonF chevron;
            if (name == "left")
                chevron << pt(0.65, 0.1) << pt(0.3, 0.5) << pt(0.65, 0.9);
            else if (name == "right")
                chevron << pt(0.35, 0.1) << pt(0.7, 0.5) << pt(0.35, 0.9);
            else if (name == "up")
                chevron << pt(0.1, 0.65) << pt(0.5, 0.3) << pt(0.9, 0.65);
            else
                chevron << pt(0.1, 0.35) << pt(0.5, 0.7) << pt(0.9, 0.35);
            path.addPolygon(chevron);
        } else if (name == "back") {
            path.moveTo(pt(0.9, 0.5));
            path.lineTo(pt(0.1, 0.5));
            path.moveTo(pt(0.45, 0.15));
            path.lineTo(pt(0.1, 0.5));
            path.lineTo(pt(0.45, 0.85));
        } else if (name == "check") {
            path.moveTo(pt(0.12, 0.52));
            path.lineTo(pt(0.4, 0.8));
            path.lineTo(pt(0.88, 0.22));
        } else if (name == "plus") {
            path.moveTo(pt(0.5, 0.12));
            path.lineTo(pt(0.5, 0.88));
            path.moveTo(pt(0.12, 0.5));
            path.lineTo(pt(0.88, 0.5));
        } else if (name == "minus") {
            path.moveTo(pt(0.12, 0.5));
            path.lineTo(pt(0.88, 0.5));
        } else if (name == "dot") {
            path.addEllipse(c, w * 0.3, h * 0.3);
        } else if (name == "ring") {
            path.addEllipse(c, w * 0.4, h * 0.4);
        } else if (name == "battery") {
            path.addRoundedRect(QRectF(pt(0.05, 0.25), pt(0.85, 0.75)), w * 0.06, w * 0.06);
            path.addRect(QRectF(pt(0.85, 0.38), pt(0.95, 0.62)));
            // The fill bar's right edge runs from 0.1 of the width at level 0 to 0.75 at level
            // 100, e.g. level 40 gives 0.1 + 0.26 = 0.36; levels outside 0..100 are clamped.
            const qreal fill = 0.1 + 0.65 * qBound(0, level, 100) / 100.0;
            path.addRect(QRectF(pt(0.1, 0.32), pt(fill, 0.68)));
        } else if (name == "wifi") {
            // Three arcs with radii of 0.16, 0.32 and 0.48 times the width, all centred on the dot
            // at 80% of the height, each spanning 45 to 135 degrees.
            for (int i = 1; i <= 3; ++i) {
                const qreal r = w * 0.16 * i;
                QRectF arc(c.x() - r, box.top() + h * 0.8 - r, 2 * r, 2 * r);
                // arcMoveTo starts a new subpath at the arc's start, so the arcs are not joined by
                // lines.
                path.arcMoveTo(arc, 45);
                path.arcTo(arc, 45, 90);
            }
            path.addEllipse(QPointF(c.x(), box.top() + h * 0.8), w * 0.05, w * 0.05);
        } else if (name == "cable") {
            path.moveTo(pt(0.5, 0.95));
            path.lineTo(pt(0.5, 0.55));
            path.addRoundedRect(QRectF(pt(0.3, 0.3), pt(0.7, 0.55)), w * 0.04, w * 0.04);
            path.moveTo(pt(0.4, 0.3));
            path.lineTo(pt(0.4, 0.1));
            path.moveTo(pt(0.6, 0.3));
            path.lineTo(pt(0.6, 0.1));
        } else if (name == "mouse") {
            path.addRoundedRect(QRectF(pt(0.22, 0.05), pt(0.78, 0.95)), w * 0.28, w * 0.28);
            path.moveTo(pt(0.5, 0.05));
            path.lineTo(pt(0.5, 0.38));
            path.moveTo(pt(0.22, 0.38));
            path.lineTo(pt(0.78, 0.38));
        } else if (name == "mouseturned") {
            // A mouse seen from above, turned 29 degrees so that the button page's markers stand on its
            // buttons: left button, wheel and right button in a row, the two side buttons on its left flank.
            // Drawn in pixels of a 356-pixel box (gs=100 on 432 x 356) around the left button's centre, x to the
            // mouse's right and y to its back; the seams between the parts are cut out of the body.
            QPainterPath body;
            body.addRoundedRect(QRectF(-26, -30, 151, 220), 55, 55);
            QPainterPath sides;
            sides.addRoundedRect(QRectF(-36, 40, 30, 40), 8, 8); // forward, around (-22, 60)
            sides.addRoundedRect(QRectF(-36, 89, 30, 40), 8, 8); // back, around (-20, 109)
            body = body.united(sides);
            QPainterPath seams;
            seams.addRect(QRectF(-40, 64, 200, 5));  // buttons from the palm rest
            seams.addRect(QRectF(46, -40, 31, 106)); // the wheel's slot between the buttons
            seams.addRect(QRectF(-9, 35, 5, 98));    // side buttons from the flank
            seams.addRect(QRectF(-40, 35, 36, 5));   // and from the left button
            seams.addRect(QRectF(-40, 82, 34, 5));   // between the side buttons
            body = body.subtracted(seams);
            QPainterPath wheel;
            wheel.addRoundedRect(QRectF(53, -20, 17, 42), 8, 8); // around (61, -4)
            body = body.united(wheel);
            QTransform turn;
            // The body is scaled from the 356-pixel design box, turned 29 degrees, then moved so
            // that its origin lands at (91, 89) of 356 in the box; QTransform applies these calls
            // to the points in reverse order.
            turn.translate(pt(91.0 / 356, 89.0 / 356).x(), pt(91.0 / 356, 89.0 / 356).y());
            turn.rotate(-29);
            // Both axes use w, which relies on draw() always passing a square box; with gs=100 on
            // 432x356, side is min(432, 356) = 356, so the scale is 1.
            turn.scale(w / 356, w / 356);
            path = turn.map(body);
        } else if (name == "receiver") {
            path.addRoundedRect(QRectF(pt(0.3, 0.3), pt(0.7, 0.95)), w * 0.06, w * 0.06);
            path.addRect(QRectF(pt(0.37, 0.05), pt(0.63, 0.3)));
            path.moveTo(pt(0.43, 0.14));
            path.lineTo(pt(0.43, 0.2));
            path.moveTo(pt(0.57, 0.14));
            path.lineTo(pt(0.57, 0.2));
        } else if (name == "warning") {
            QPolygonF tri;
            // The first point is repeated to close the outline, so the stroke also joins at the
            // apex.
            tri << pt(0.5, 0.08) << pt(0.95, 0.9) << pt(0.05, 0.9) << pt(0.5, 0.08);
            path.addPolygon(tri);
            path.moveTo(pt(0.5, 0.35));
            path.lineTo(pt(0.5, 0.62));
            path.moveTo(pt(0.5, 0.74));
            path.lineTo(pt(0.5, 0.78));
        } else if (name == "info" || name == "question") {
            path.addEllipse(c, w * 0.44, h * 0.44);
            if (name == "info") {
                path.moveTo(pt(0.5, 0.45));
                path.lineTo(pt(0.5, 0.75));
                path.moveTo(pt(0.5, 0.28));
                path.lineTo(pt(0.5, 0.32));
            } else {
                path.moveTo(pt(0.36, 0.38));
                path.cubicTo(pt(0.36, 0.18), pt(0.66, 0.18), pt(0.64, 0.38));
                path.cubicTo(pt(0.62, 0.5), pt(0.5, 0.48), pt(0.5, 0.62));
                path.moveTo(pt(0.5, 0.72));
                path.lineTo(pt(0.5, 0.76));
            }
        } else if (name == "gear") {
            const int teeth = 8;
            for (int i = 0; i < teeth; ++i) {
                // Eight spokes at 45-degree steps reach from radius 0.3 to 0.45, drawn as separate
                // strokes outside the ring.
                const qreal a = 2 * M_PI * i / teeth;
                path.moveTo(c + QPointF(std::cos(a) * w * 0.3, std::sin(a) * h * 0.3));
                path.lineTo(c + QPointF(std::cos(a) * w * 0.45, std::sin(a) * h * 0.45));
            }
            path.addEllipse(c, w * 0.3, h * 0.3);
            path.addEllipse(c, w * 0.12, h * 0.12);
        } else if (name == "link") {
            // Two overlapping rounded rectangles with corner radius 0.15 of the height form the
            // links.
            path.addRoundedRect(QRectF(pt(0.08, 0.35), pt(0.55, 0.65)), h * 0.15, h * 0.15);
            path.addRoundedRect(QRectF(pt(0.45, 0.35), pt(0.92, 0.65)), h * 0.15, h * 0.15);
        } else if (name == "refresh") {
            QRectF arc(pt(0.18, 0.18), pt(0.82, 0.82));
            path.arcMoveTo(arc, 60);
            // A 280-degree arc starting at 60 degrees leaves an 80-degree gap between -20 and 60
            // degrees, where the arrowhead sits.
            path.arcTo(arc, 60, 280);
            path.moveTo(pt(0.62, 0.05));
            path.lineTo(pt(0.72, 0.25));
            path.lineTo(pt(0.5, 0.3));
        } else if (name == "download") {
            path.moveTo(pt(0.5, 0.08));
            path.lineTo(pt(0.5, 0.68));
            path.moveTo(pt(0.25, 0.45));
            path.lineTo(pt(0.5, 0.7));
            path.lineTo(pt(0.75, 0.45));
            path.moveTo(pt(0.12, 0.9));
            path.lineTo(pt(0.88, 0.9));
        } else if (name == "power") {
            QRectF arc(pt(0.15, 0.18), pt(0.85, 0.88));
            path.arcMoveTo(arc, 120);
            // 300 degrees starting at 120 leaves the gap between 60 and 120 degrees around the
            // top, where the vertical bar stands.
            path.arcTo(arc, 120, 300);
            path.moveTo(pt(0.5, 0.08));
            path.lineTo(pt(0.5, 0.5));
        } else if (name == "light") {
            path.addEllipse(QPointF(c.x(), box.top() + h * 0.42), w * 0.25, h * 0.25);
            path.moveTo(pt(0.4, 0.75));
            path.lineTo(pt(0.6, 0.75));
            path.moveTo(pt(0.42, 0.88));
            path.lineTo(pt(0.58, 0.88));
        } else if (name == "globe") {
            path.addEllipse(c, w * 0.42, h * 0.42);
            // A second ellipse of the same height but narrower draws the meridian.
            path.addEllipse(c, w * 0.18, h * 0.42);
            path.moveTo(pt(0.08, 0.5));
            path.lineTo(pt(0.92, 0.5));
        } else if (name == "lines") {
            for (qreal y : {0.25, 0.5, 0.75}) {
                path.moveTo(pt(0.15, y));
                path.lineTo(pt(0.85, y));
            }
        } else if (name == "logo") {
            // A stylised "V" over a ring: the program's mark.
            path.addEllipse(c, w * 0.45, h * 0.45);
            path.moveTo(pt(0.28, 0.3));
            path.lineTo(pt(0.5, 0.74));
            path.lineTo(pt(0.72, 0.3));
        } else if (name == "trash") {
            path.moveTo(pt(0.15, 0.22));
            path.lineTo(pt(0.85, 0.22));
            path.moveTo(pt(0.4, 0.22));
            path.lineTo(pt(0.42, 0.1));
            path.lineTo(pt(0.58, 0.1));
            path.lineTo(pt(0.6, 0.22));
            path.addRect(QRectF(pt(0.25, 0.22), pt(0.75, 0.9)));
        } else if (name == "record") {
            path.addEllipse(c, w * 0.35, h * 0.35);
        } else if (name == "stop") {
            path.addRect(QRectF(pt(0.25, 0.25), pt(0.75, 0.75)));
        } else if (name == "play") {
            QPolygonF tri;
            tri << pt(0.3, 0.18) << pt(0.8, 0.5) << pt(0.3, 0.82) << pt(0.3, 0.18);
            path.addPolygon(tri);
        } else if (name == "folder") {
            QPolygonF shape;
            shape << pt(0.08, 0.25) << pt(0.4, 0.25) << pt(0.48, 0.35) << pt(0.92, 0.35) << pt(0.92, 0.85)
                  << pt(0.08, 0.85) << pt(0.08, 0.25);
            path.addPolygon(shape);
        } else if (name == "export") {
            path.moveTo(pt(0.5, 0.72));
            path.lineTo(pt(0.5, 0.1));
            path.moveTo(pt(0.25, 0.35));
            path.lineTo(pt(0.5, 0.1));
            path.lineTo(pt(0.75, 0.35));
            path.moveTo(pt(0.12, 0.9));
            path.lineTo(pt(0.88, 0.9));
        } else if (name == "slider") {
            path.addEllipse(c, w * 0.42, h * 0.42);
        } else if (name == "keyboard") {
            path.addRoundedRect(QRectF(pt(0.05, 0.25), pt(0.95, 0.78)), w * 0.06, w * 0.06);
            for (qreal x : {0.2, 0.35, 0.5, 0.65, 0.8}) {
                path.moveTo(pt(x, 0.4));
                path.lineTo(pt(x + 0.02, 0.4));
            }
            path.moveTo(pt(0.28, 0.62));
            path.lineTo(pt(0.72, 0.62));
        }
        return path;
    }

    // These glyphs are painted as solid shapes in fg without a pen; every other glyph is stroked
    // without a fill, so its open subpaths read as lines.
    bool isFilledGlyph(const QString& name)
    {
        return name == "dot" || name == "record" || name == "stop" || name == "play" || name == "slider"
               || name == "mouseturned";
    }

    // Paints one picture in three layers over a transparent canvas: the body, then the glyph
    // centred in a square box, then the text centred over the whole picture; fg colours both the
    // glyph and the text.
    QImage draw(const Picture& picture)
    {
        QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);

        const auto key = [&](const QString& k, const QString& fallback = {}) { return picture.keys.value(k, fallback); };
        const qreal inset = key("inset", "0").toDouble();
        const qreal bw = key("bw", "1").toDouble();
        const QString shape = key("shape", "rect");
        // The inset shrinks the body on every side, e.g. 32x32 with inset=2 gives a 28x28 body at
        // (2, 2).
        QRectF body = QRectF(QPointF(0, 0), QSizeF(picture.size)).adjusted(inset, inset, -inset, -inset);
        const QColor borderColour = parseColour(key("border"));
        // A visible border is stroked centred on the path, so the body shrinks by half the pen
        // width to keep the whole stroke inside the picture; bw=2 moves each edge in by 1.
        if (borderColour.alpha() > 0)
            body = body.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);

        QBrush fill(Qt::transparent);
        const QStringList bg = key("bg").split(',');
        // spectrum places seven stops at hues 0, 60, ..., 300 and 360 % 360 = 0, so the right edge
        // returns to red.
        if (bg.value(0) == "spectrum") {
            QLinearGradient gradient(body.topLeft(), body.topRight());
            for (int step = 0; step <= 6; ++step)
                gradient.setColorAt(step / 6.0, QColor::fromHsv((step * 60) % 360, 255, 255));
            fill = QBrush(gradient);
        } else if (bg.size() == 2) {
            QLinearGradient gradient(body.topLeft(), body.bottomLeft());
            gradient.setColorAt(0, parseColour(bg[0]));
            gradient.setColorAt(1, parseColour(bg[1]));
            fill = QBrush(gradient);
        } else if (!bg.value(0).isEmpty()) {
            fill = QBrush(parseColour(bg[0]));
        }
        QPainterPath bodyPath;
        if (shape == "round") {
            const qreal r = key("radius", "6").toDouble();
            bodyPath.addRoundedRect(body, r, r);
        } else if (shape == "circle") {
            bodyPath.addEllipse(body);
        } else if (shape == "rect") {
            bodyPath.addRect(body);
        }
        // shape=none, or any unknown shape, leaves the path empty and draws no body at all.
        if (!bodyPath.isEmpty()) {
            p.setPen(borderColour.alpha() > 0 ? QPen(borderColour, bw) : Qt::NoPen);
            p.setBrush(fill);
            p.drawPath(bodyPath);
        }

        const QColor fg = parseColour(key("fg", "@fg"));
        const QString glyph = key("glyph");
        if (!glyph.isEmpty()) {
            const qreal scale = key("gs", "60").toDouble() / 100.0;
            // The glyph box is a square of gs percent of the shorter side, centred on the picture
            // regardless of inset, e.g. 40x24 with gs=60 gives a 14.4-pixel square at (12.8, 4.8).
            const qreal side = std::min(picture.size.width(), picture.size.height()) * scale;
            const QRectF box(QPointF(picture.size.width() / 2.0 - side / 2, picture.size.height() / 2.0 - side / 2),
                             QSizeF(side, side));
            const QPainterPath path = glyphPath(glyph, box, key("level", "100").toInt());
            // An unknown glyph is reported but not fatal: the empty path draws nothing and the
            // exit code is unaffected.
            if (path.isEmpty()) {
                std::fprintf(stderr, "picgen: unknown glyph %s in %s\n", qPrintable(glyph), qPrintable(picture.file));
            }
            if (isFilledGlyph(glyph)) {
                p.setPen(Qt::NoPen);
                p.setBrush(fg);
            } else {
                // The stroke width grows with the box at one eleventh of its side and never goes
                // below 1.2 pixels, e.g. a 14.4-pixel box gets about 1.31.
                p.setPen(QPen(fg, std::max<qreal>(1.2, side / 11.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
            }
            p.drawPath(path);
        }

        QString text = key("text");
        // tokens() keeps the quotes of text="...", so they are stripped here; the size check keeps
        // a lone quote character from being cut to nothing.
        if (text.startsWith('"') && text.endsWith('"') && text.size() >= 2)
            text = text.mid(1, text.size() - 2);
        if (!text.isEmpty()) {
            QFont font;
            // Without ts, the pixel size is half the picture height, at least 8, e.g. 20 for a
            // picture 40 pixels high.
            font.setPixelSize(key("ts", QString::number(std::max(8, picture.size.height() / 2))).toInt());
            font.setBold(true);
            p.setFont(font);
            p.setPen(fg);
            p.drawText(QRectF(QPointF(0, 0), QSizeF(picture.size)), Qt::AlignCenter, text);
        }
        return image;
    }

    // Appends every valid line of one table to pictures in file order, so a later entry for the
    // same file is written after the earlier one and overwrites it; bad lines are reported with
    // their line number and make the result false, while the rest of the table is still read.
    bool readTable(const QString& path, QList<Picture>& pictures)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "picgen: cannot read %s\n", qPrintable(path));
            return false;
        }
        QTextStream in(&file);
        // Tables are read as UTF-8, so text= values outside ASCII keep their characters.
        in.setCodec("UTF-8");
        int lineNo = 0;
        bool ok = true;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            ++lineNo;
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QStringList parts = tokens(line);
            // QStringList::value returns an empty string for a missing token, so a short line
            // fails the check below instead of indexing out of range.
            const QStringList wh = parts.value(1).split('x');
            Picture picture;
            picture.file = parts.value(0);
            picture.size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
            // A line needs a file ending in .png and a WxH with both sides positive; e.g. 10x0 and
            // 10 are both rejected.
            if (parts.size() < 2 || wh.size() != 2 || picture.size.isEmpty() || !picture.file.endsWith(".png")) {
                std::fprintf(stderr, "%s:%d: bad picture line\n", qPrintable(path), lineNo);
                ok = false;
                continue;
            }
            for (int i = 2; i < parts.size(); ++i) {
                // Tokens without '=', or starting with it, are ignored; a repeated key keeps its
                // last value because insert replaces.
                const int eq = parts[i].indexOf('=');
                if (eq > 0)
                    picture.keys.insert(parts[i].left(eq), parts[i].mid(eq + 1));
            }
            pictures << picture;
        }
        return ok;
    }

    // A palette of at most `count` colours for the given ones (colour -> pixel count), by median cut in
    // ARGB: the box with the widest channel is split at its weighted median until there are enough boxes;
    // each box gives its weighted mean. Fully transparent pixels keep one exact entry.
    QVector<QRgb> medianCut(const QHash<QRgb, int>& histogram, int count)
    {
        using Box = QVector<QPair<QRgb, int>>;
        Box all;
        for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
            all.append({it.key(), it.value()});
        std::sort(all.begin(), all.end()); // the same file from the same table on every build
        // Channel 0 is blue, 1 green, 2 red and 3 alpha, following QRgb's 0xAARRGGBB layout.
        const auto channel = [](QRgb colour, int c) { return int((colour >> (8 * c)) & 0xff); };
        // Returns the channel with the largest max-min spread in box and writes that spread to
        // range; on a tie the lower channel stays.
        const auto widest = [&](const Box& box, int* range) {
            int best = 0;
            *range = -1;
            for (int c = 0; c < 4; ++c) {
                int low = 255, high = 0;
                for (const auto& entry : box) {
                    low = std::min(low, channel(entry.first, c));
                    high = std::max(high, channel(entry.first, c));
                }
                if (high - low > *range) {
                    *range = high - low;
                    best = c;
                }
            }
            return best;
        };
        QVector<Box> boxes{all};
        // Each pass splits the multi-colour box with the widest single channel, the first such box
        // winning ties; the loop stops early once no box has more than one colour with a spread
        // above 0.
        while (boxes.size() < count) {
            int pick = -1, pickRange = 0, pickChannel = 0;
            for (int i = 0; i < boxes.size(); ++i) {
                int range = 0;
                const int c = widest(boxes[i], &range);
                if (boxes[i].size() > 1 && range > pickRange) {
                    pick = i;
                    pickRange = range;
                    pickChannel = c;
                }
            }
            if (pick < 0)
                break;
            // Copied, so the sort works on its own list until the two halves replace the picked
            // box.
            Box box = boxes[pick];
            std::stable_sort(box.begin(), box.end(), [&](const auto& a, const auto& b) {
                return channel(a.first, pickChannel) < channel(b.first, pickChannel);
            });
            qint64 total = 0;
            for (const auto& entry : box)
                total += entry.second;
            qint64 seen = 0;
            int cut = 1;
            // cut advances until the colours before it hold at least half the pixel weight, but
            // stays between 1 and size-1 so both halves keep a colour; e.g. weights 5,1,1,1 give
            // cut 1, and 1,1,1,5 give cut 3.
            for (; cut < box.size() - 1; ++cut) {
                seen += box[cut - 1].second;
                if (2 * seen >= total)
                    break;
            }
            // The lower half replaces the picked box and the upper half goes to the end of the
            // list.
            boxes[pick] = box.mid(0, cut);
            boxes.append(box.mid(cut));
        }
        QVector<QRgb> table;
        for (const Box& box : boxes) {
            double sum[4] = {0, 0, 0, 0};
            qint64 weight = 0;
            for (const auto& entry : box) {
                for (int c = 0; c < 4; ++c)
                    sum[c] += double(channel(entry.first, c)) * entry.second;
                weight += entry.second;
            }
            QRgb mean = 0;
            for (int c = 0; c < 4; ++c)
                mean |= QRgb(qRound(sum[c] / double(weight))) << (8 * c);
            // A mean with zero alpha is stored as 0, the same single key that withPalette's
            // histogram uses for transparent pixels.
            table.append(qAlpha(mean) == 0 ? 0u : mean);
        }
        // Sorting and then dropping duplicates gives a fixed table order; boxes with the same mean
        // share one entry, so the table can hold fewer than count colours.
        std::sort(table.begin(), table.end());
        table.erase(std::unique(table.begin(), table.end()), table.end());
        return table;
    }

    // The same pixels with a palette when they hold at most 256 colours; otherwise as they are, unless
    // `reduce` allows reducing them to 256 colours (a palette picture decodes several times faster).
    QImage withPalette(const QImage& image, bool reduce)
    {
        // The histogram counts exact ARGB values, with every fully transparent pixel folded into
        // 0, so hidden colour values do not use up palette entries.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        QHash<QRgb, int> histogram;
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                ++histogram[qAlpha(line[x]) == 0 ? 0u : line[x]];
        }
        // With at most 256 distinct colours, medianCut keeps splitting until each box holds one
        // colour, so the palette is exact and the pixels are unchanged.
        if (histogram.size() > 256 && !reduce)
            return image;
        QVector<QRgb> table = medianCut(histogram, 256);
        // With an exact palette each pixel keeps its colour; a reduced one maps the pixels onto
        // the median-cut entries.
        return argb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
    }
} // namespace

int main(int argc, char** argv)
{
    // Without a runtime folder Qt makes one in the temporary folder and leaves it there; a build leaves nothing.
    QTemporaryDir runtime;
    // Set only when the environment has none, so a caller's setting is kept; runtime is declared
    // before app, so the folder outlives the application object.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // A QGuiApplication is needed before QPainter can draw text with fonts.
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: vvm_picgen <output folder> <table>...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QList<Picture> pictures;
    bool ok = true;
    for (int i = 2; i < argc; ++i)
        ok = readTable(QString::fromLocal8Bit(argv[i]), pictures) && ok;
    for (const Picture& picture : pictures) {
        const QString target = out.filePath(picture.file);
        // Subfolders such as Page/ in a picture's path are created on demand.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QImageWriter writer(target, "PNG");
        if (picture.keys.value("stored") == "1")
            writer.setQuality(100); // no deflate compression
        // Only colours=256 allows reduction; with any other value a picture of more than 256
        // colours is written as full ARGB.
        if (!writer.write(withPalette(draw(picture), picture.keys.value("colours") == "256"))) {
            std::fprintf(stderr, "picgen: cannot write %s\n", qPrintable(target));
            ok = false;
        }
    }
    // Returns 1 when any line was bad or any file failed to write, even though the other pictures
    // were still written; 2 marks a usage error.
    return ok ? 0 : 1;
}
