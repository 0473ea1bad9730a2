#pragma once

#include <QString>

// What every window repeats: picture folders, colours, style-sheet shapes, fonts, placement.
namespace WindowLook
{
    QString pictureFolder(const QString& page); // <program folder>/Picture/<page>/
} // namespace WindowLook
