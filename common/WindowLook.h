#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QColorDialog;
class QDialog;
class QFrame;
class QIcon;
class QWidget;

// What every window repeats: picture folders, colours, style-sheet shapes, fonts, placement.
namespace WindowLook
{
    QString pictureRoot();                      // <program folder>/Picture, every page's pictures below it
    QString pictureFolder(const QString& page); // <program folder>/Picture/<page>/
    // An icon of a picture file, drawn from the pixmap cache: every icon of one picture shares one decoded
    // copy, and a picture the start-up preload holds is claimed, not read again.
    QIcon pictureIcon(const QString& file);

    // Declarations of a picture centred on a widget without a border.
    inline const QString CentredPicture =
        QStringLiteral("border:0px;background-position:center;background-repeat:no-repeat;");

    // One rule of a style sheet with a picture: "<selector>{<before><property>: url(<folder><file>);<after>}".
    // Every sheet that names a picture is made of these; a picture the start-up preload holds is claimed here.
    QString pictureRule(const QString& selector, const QString& property, const QString& folder, const QString& file,
                        const QString& before = {}, const QString& after = {});
    // "color: rgb(<colour>;);" - the semicolon inside the parentheses is the sheet as designed.
    QString textColour(const QString& colourText);

    // "QLabel{color: rgb(<colour>;);}"
    QString labelColour(const QString& colourText);
    // The widget of that object name with a centred picture; after: declarations that follow it.
    QString centredPicture(const QString& objectName, const QString& folder, const QString& file,
                           const QString& after = {});
    // Tool button with a centred background picture per state: normal, hover, pressed.
    QString pictureButton(const QString& folder, const QString& normal, const QString& hover, const QString& pressed);
    // Tool button stretched over a border image, text in the colour; its own picture when hovered and when
    // pressed (an empty name leaves that state out).
    QString borderImageButton(const QString& colourText, const QString& folder, const QString& normal,
                              const QString& pressed, const QString& hover = {});
    // The selection pages' combo box in the Option colour texts: its frame, arrow and list pictures.
    QString comboBoxSheet(const QString& folder, const QString& textColour, const QString& selectColour,
                          const QString& backColour);
    // The list view such a combo box shows its items in.
    QString comboListSheet(const QString& selectColour);

    // 96 over the primary screen's logical resolution, in single precision as the forms were tuned.
    double fontFactor();
    double fontFactor(int logicalDpi);
    // Records every size before setting any; pins keepName at its own size so it does not follow its parent.
    void scaleFonts(QWidget* root, double factor, const QString& keepName = {});

    // Centres dialog over anchor (integer halves toward zero), then shifts it; a null anchor leaves it.
    void placeOver(QDialog& dialog, const QWidget* anchor, QPoint shift = {});

    // A raised styled panel of the forms draws no line of its own, as in the style the forms were drawn for:
    // "#<object name>{border:0px;}" after the frame's sheet. Call it once the frame has its final name.
    void leavePanelUndrawn(QFrame& frame);

    // Frameless notice flags of the forms (SubWindow, bypass, frameless, system menu, minimise).
    constexpr Qt::WindowFlags NoticeFlags = Qt::WindowFlags(0x6C12);
    // Every window sets its flags here: on X11 the bypass hint makes a window that never gets keyboard focus.
    void setWindowFlags(QWidget& window, Qt::WindowFlags flags);

    // Qt's own colour dialog, named "colorDialog", a child of owner: a platform one may be modal or out of
    // the program's hands.
    QColorDialog* colourDialog(QWidget& owner);
} // namespace WindowLook
