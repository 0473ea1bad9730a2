#include "mytoolButtonEnter.h"

mytoolButtonEnter::mytoolButtonEnter(QWidget* parent)
    : QToolButton(parent)
{
}

void mytoolButtonEnter::enterEvent(QEvent*)
{
    // The tile's number is its device index ("btn" + N).
    bool ok = false;
    const int index = objectName().remove(QStringLiteral("btn")).toInt(&ok);
    if (ok)
        Q_EMIT Entered(index);
}

void mytoolButtonEnter::leaveEvent(QEvent*)
{
}
