#include "WindowLook.h"

#include "platform/Paths.h"
#include "platform/ScreenDpi.h"

#include <QDialog>
#include <QVector>
#include <QWidget>

#include <utility>

QString WindowLook::pictureFolder(const QString& page)
{
    return ProgramFile(QStringLiteral("Picture/") + page + QLatin1Char('/'));
}

QString WindowLook::labelColour(const QString& colourText)
{
    return QStringLiteral("QLabel{color: rgb(") + colourText + QStringLiteral(";);}");
}

QString WindowLook::centredPicture(const QString& objectName, const QString& folder, const QString& file,
                                   const QString& closing)
{
    return QLatin1Char('#') + objectName
           + QStringLiteral("{border:0px;background-position:center;background-repeat:no-repeat;background-image: url(")
           + folder + file + closing;
}

QString WindowLook::pictureButton(const QString& folder, const QString& normal, const QString& hover,
                                  const QString& pressed)
{
    return QStringLiteral("QToolButton{border:0px;background-image: url(") + folder + normal
           + QStringLiteral(");background-position:center;background-repeat:no-repeat;}"
                            "QToolButton:hover{background-image: url(")
           + folder + hover + QStringLiteral(");}QToolButton:pressed{background-image: url(") + folder + pressed
           + QStringLiteral(");}");
}

QString WindowLook::borderImageButton(const QString& colourText, const QString& folder, const QString& normal,
                                      const QString& pressed)
{
    return QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
                          "color: rgb(")
           + colourText + QStringLiteral(";);border-image: url(") + folder + normal
           + QStringLiteral(");}QToolButton:pressed{border-image: url(") + folder + pressed + QStringLiteral("); }");
}

double WindowLook::fontFactor()
{
    return fontFactor(LogicalDpiX());
}

double WindowLook::fontFactor(int logicalDpi)
{
    if (logicalDpi <= 0)
        return 1.0;
    return double(1.0f / (float(logicalDpi) / 96.0f));
}

void WindowLook::scaleFonts(QWidget* root, double factor, const QString& keepName)
{
    if (!root)
        return;
    // Setting a parent's font changes what its children inherit, so every size is taken first.
    QVector<std::pair<QWidget*, qreal>> sizes;
    QVector<QWidget*> pending{root};
    while (!pending.isEmpty()) {
        QWidget* widget = pending.takeFirst();
        sizes.append({widget, widget->font().pointSizeF()});
        for (QObject* child : widget->children()) {
            if (child->isWidgetType())
                pending.append(static_cast<QWidget*>(child));
        }
    }
    for (const auto& [widget, size] : sizes) {
        if (size <= 0) // a pixel-sized font has no point size to scale
            continue;
        QFont font = widget->font();
        const bool keep = !keepName.isEmpty() && widget->objectName() == keepName;
        font.setPointSizeF(keep ? size : size * factor);
        widget->setFont(font);
    }
}

void WindowLook::placeOver(QDialog& dialog, const QWidget* anchor, QPoint shift)
{
    if (!anchor)
        return;
    const QPoint topLeft = anchor->mapToGlobal(QPoint(0, 0));
    const int x = topLeft.x() + (anchor->width() - dialog.width()) / 2 + shift.x();
    const int y = topLeft.y() + (anchor->height() - dialog.height()) / 2 + shift.y();
    dialog.move(x, y);
}

void WindowLook::setWindowFlags(QWidget& window, Qt::WindowFlags flags)
{
    window.setWindowFlags(flags & ~Qt::BypassWindowManagerHint);
}
