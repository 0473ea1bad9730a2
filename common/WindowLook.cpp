/*
 * Gathers the helpers the windows share. These cover picture paths under the program folder and
 * style-sheet text built from small rule pieces. They also cover font scaling by screen
 * resolution, placement, window flags and a colour dialog. Every sheet that names a picture goes
 * through pictureRule, which also claims that picture from the start-up preload.
 */
#include "WindowLook.h"

#include "common/PicturePreload.h"
#include "platform/Paths.h"
#include "platform/ScreenDpi.h"

#include <QColorDialog>
#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QVector>
#include <QWidget>

#include <utility>

QString WindowLook::pictureRoot()
{
    return ProgramFile(QStringLiteral("Picture"));
}

QString WindowLook::pictureFolder(const QString& page)
{
    // For page "Main" this gives "<root>/Main/", with the trailing slash included so a file name
    // can be appended directly.
    return pictureRoot() + QLatin1Char('/') + page + QLatin1Char('/');
}

QIcon WindowLook::pictureIcon(const QString& file)
{
    // The preload is claimed before the pixmap is built, so the pixmap comes from what the preload
    // holds.
    PicturePreload::claim(file);
    return QIcon(QPixmap(file));
}

QString WindowLook::pictureRule(const QString& selector, const QString& property, const QString& folder,
                                const QString& file, const QString& before, const QString& after)
{
    PicturePreload::claim(folder + file);
    // Folder and file are joined with no separator, so folder must end with a slash, as
    // pictureFolder's result does.
    return selector + QLatin1Char('{') + before + property + QStringLiteral(": url(") + folder + file
           + QStringLiteral(");") + after + QLatin1Char('}');
}

QString WindowLook::textColour(const QString& colourText)
{
    // For "255,0,0" this gives "color: rgb(255,0,0;);".
    return QStringLiteral("color: rgb(") + colourText + QStringLiteral(";);");
}

QString WindowLook::labelColour(const QString& colourText)
{
    return QStringLiteral("QLabel{") + textColour(colourText) + QLatin1Char('}');
}

QString WindowLook::centredPicture(const QString& objectName, const QString& folder, const QString& file,
                                   const QString& after)
{
    return pictureRule(QLatin1Char('#') + objectName, QStringLiteral("background-image"), folder, file, CentredPicture,
                       after);
}

QString WindowLook::pictureButton(const QString& folder, const QString& normal, const QString& hover,
                                  const QString& pressed)
{
    const QString image = QStringLiteral("background-image");
    // Only the normal state carries the border and position rules. The hover and pressed rules
    // change just the picture and inherit the rest.
    return pictureRule(QStringLiteral("QToolButton"), image, folder, normal, QStringLiteral("border:0px;"),
                       QStringLiteral("background-position:center;background-repeat:no-repeat;"))
           + pictureRule(QStringLiteral("QToolButton:hover"), image, folder, hover)
           + pictureRule(QStringLiteral("QToolButton:pressed"), image, folder, pressed);
}

QString WindowLook::borderImageButton(const QString& colourText, const QString& folder, const QString& normal,
                                      const QString& pressed, const QString& hover)
{
    const QString border = QStringLiteral("border-image");
    QString sheet =
        pictureRule(QStringLiteral("QToolButton"), border, folder, normal, CentredPicture + textColour(colourText));
    // Hover is appended before pressed, so pressed, as the later rule of equal weight, wins while
    // both states hold.
    if (!hover.isEmpty())
        sheet += pictureRule(QStringLiteral("QToolButton:hover"), border, folder, hover, {}, QStringLiteral(" "));
    if (!pressed.isEmpty())
        sheet += pictureRule(QStringLiteral("QToolButton:pressed"), border, folder, pressed, {}, QStringLiteral(" "));
    return sheet;
}

QString WindowLook::comboBoxSheet(const QString& folder, const QString& textColour, const QString& selectColour,
                                  const QString& backColour)
{
    const QString border = QStringLiteral("border-image");
    const QString image = QStringLiteral("image");
    // The text colour goes into both the box and its drop-down list. The selection colour goes
    // only into the list.
    return pictureRule(QStringLiteral("QComboBox"), border, folder, QStringLiteral("ComboboxBack.png"),
                       QStringLiteral("border: 1px solid gray; color: rgb(") + textColour + QStringLiteral("); "))
           + QStringLiteral("QComboBox::drop-down:button{border-radius:5px; background:rgb(") + backColour
           + QStringLiteral(");}")
           + pictureRule(QStringLiteral(" QComboBox::down-arrow"), image, folder, QStringLiteral("Menu.png"), {},
                         QStringLiteral(" right: 8px; "))
           + pictureRule(QStringLiteral("QComboBox::down-arrow:on"), image, folder, QStringLiteral("MenuClicked.png"),
                         QStringLiteral(" "))
           + QStringLiteral("QComboBox QAbstractItemView::item{height:25px;}")
           + pictureRule(QStringLiteral("QComboBox QAbstractItemView "), border, folder,
                         QStringLiteral("ComboboxTextBack.png"),
                         QStringLiteral("outline: 0px solid gray; border: 1px  solid gray;color: rgb(") + textColour
                             + QStringLiteral("); "),
                         QStringLiteral("selection-background-color: rgb(") + selectColour + QStringLiteral("); "));
}

QString WindowLook::comboListSheet(const QString& selectColour)
{
    return QStringLiteral("QListView::item:selected{background-color: rgb(") + selectColour
           + QStringLiteral(");}QListView::item:hover{background-color: rgb(") + selectColour + QStringLiteral(");}");
}

double WindowLook::fontFactor()
{
    return fontFactor(LogicalDpiX());
}

double WindowLook::fontFactor(int logicalDpi)
{
    // A zero or negative resolution, for example when no screen is known, leaves fonts unscaled.
    if (logicalDpi <= 0)
        return 1.0;
    // This is worked in float and then widened. For 120 dpi it gives 0.8f, which as a double is
    // slightly above 0.8. For 96 dpi it gives exactly 1.
    return double(1.0f / (float(logicalDpi) / 96.0f));
}

void WindowLook::scaleFonts(QWidget* root, double factor, const QString& keepName)
{
    if (!root)
        return;
    // Setting a parent's font changes what its children inherit, so every size is taken first.
    QVector<std::pair<QWidget*, qreal>> sizes;
    // The widget tree is walked breadth-first, starting with root itself, so root is scaled too.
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
        // A font set in pixels reports a point size of -1.
        if (size <= 0) // a pixel-sized font has no point size to scale
            continue;
        QFont font = widget->font();
        // Only a widget whose object name matches exactly is pinned, and an empty keepName pins
        // none. The pinned widget is still given its font again at the size recorded earlier.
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
    // An anchor 400 wide and a dialog 300 wide give an offset of 50. If the dialog is one pixel
    // wider than the anchor, -1/2 gives 0.
    const int x = topLeft.x() + (anchor->width() - dialog.width()) / 2 + shift.x();
    const int y = topLeft.y() + (anchor->height() - dialog.height()) / 2 + shift.y();
    dialog.move(x, y);
}

void WindowLook::leavePanelUndrawn(QFrame& frame)
{
    // This is appended rather than set, so the frame's earlier rules survive. It uses the frame's
    // name as it is at the time of the call.
    frame.setStyleSheet(frame.styleSheet() + QLatin1Char('#') + frame.objectName() + QStringLiteral("{border:0px;}"));
}

void WindowLook::setWindowFlags(QWidget& window, Qt::WindowFlags flags)
{
    // Every other flag passes through unchanged.
    window.setWindowFlags(flags & ~Qt::BypassWindowManagerHint);
}

QColorDialog* WindowLook::colourDialog(QWidget& owner)
{
    // The dialog is parented to owner, so it is destroyed with owner unless deleted sooner.
    auto* dialog = new QColorDialog(&owner);
    dialog->setObjectName(QStringLiteral("colorDialog"));
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    return dialog;
}
