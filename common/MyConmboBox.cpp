/*
 * Records the current index on every press before the base handler opens the popup, so PressIndex
 * holds the entry from before any choice made there. Painting draws the frame as usual and, when
 * not editable, draws the closed text as a push-button label.
 */
#include "MyConmboBox.h"

#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

MyConmboBox::MyConmboBox(QWidget* parent)
    : QComboBox(parent)
{
}

void MyConmboBox::mousePressEvent(QMouseEvent* event)
{
    PressIndex = currentIndex();
    QComboBox::mousePressEvent(event);
}

void MyConmboBox::paintEvent(QPaintEvent*)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (isEditable()) {
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return;
    }
    // A push-button label centres the text where a combo label would left-align it.
    QStyleOptionButton label;
    label.initFrom(this);
    // The label is confined to the edit-field rectangle, so it stays clear of the drop-down arrow.
    label.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    label.text = option.currentText;
    label.icon = option.currentIcon;
    label.iconSize = option.iconSize;
    // A widget takes one active painter at a time, so the first is ended before the second opens.
    painter.end();
    QStylePainter labelPainter(this);
    labelPainter.drawControl(QStyle::CE_PushButtonLabel, label);
}
