/*
 * Takes over layout and painting only for word-wrapped plain text. layOut breaks the text with
 * QTextLayout, turning newlines into forced breaks and letting long words break anywhere, and sums
 * the line heights. heightForWidth runs it at the width left inside the margins; paintEvent runs
 * it again at the same width and draws it, placed vertically by the label's alignment. Empty text,
 * rich text and unwrapped labels go to QLabel.
 */
#include "NoticeLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

NoticeLabel::NoticeLabel(QWidget* parent)
    : QLabel(parent)
{
}

bool NoticeLabel::laysOutItself() const
{
    if (!wordWrap() || text().isEmpty())
        return false;
    // AutoText counts as plain unless Qt::mightBeRichText finds markup.
    return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
}

bool NoticeLabel::hasHeightForWidth() const
{
    return laysOutItself() || QLabel::hasHeightForWidth();
}

int NoticeLabel::heightForWidth(int width) const
{
    if (!laysOutItself())
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    // Both contentsMargins and margin() come off each side, as in paintEvent's area, so measured
    // and painted widths match.
    const qreal height = layOut(layout, width - margins.left() - margins.right() - 2 * margin());
    // Rounded up so a fractional last line is not clipped: three lines of 15.6 give 46.8, so 47
    // plus margins.
    return int(std::ceil(height)) + margins.top() + margins.bottom() + 2 * margin();
}

qreal NoticeLabel::layOut(QTextLayout& layout, qreal width) const
{
    QString shown = text();
    // QTextLayout breaks lines at QChar::LineSeparator, not at a plain newline.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    // Leading and trailing alignment resolve to left or right for the direction; vertical bits are
    // dropped, since the layout places lines horizontally only.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Held to at least 1, so a width of zero or less still yields lines.
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

void NoticeLabel::paintEvent(QPaintEvent* event)
{
    if (!laysOutItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const qreal height = layOut(layout, area.width());
    qreal top = area.top();
    // Top alignment keeps the area's top; bottom and centre shift by the leftover height, which is
    // negative when the text is taller than the area.
    if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    else if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}
