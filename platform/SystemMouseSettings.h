#pragma once

#include <QStringList>

// The desktop's own mouse settings, started detached: the first of the known settings tools found on PATH.
namespace SystemMouseSettings
{
    // Each candidate as program followed by its arguments, in the order they are tried.
    QList<QStringList> candidates();
    // The program that was started; empty when none was found or it did not start.
    QString open();
} // namespace SystemMouseSettings
