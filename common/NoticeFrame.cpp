#include "NoticeFrame.h"

#include "common/NoticeFit.h"
#include "common/WindowLook.h"
#include "common/WindowShape.h"
#include "core/Catalogue.h"

#include <QDialog>
#include <QLabel>
#include <QToolButton>

QString NoticeFrame::pictureFolder()
{
    return WindowLook::pictureFolder(QStringLiteral("WarningDialog"));
}

void NoticeFrame::dress(QDialog& dialog, const QString& folder, QLabel* label, QToolButton* closeButton,
                        QWidget* background, std::initializer_list<QToolButton*> confirmButtons,
                        const QString& confirmPicture, const QString& backgroundAfter)
{
    WindowLook::setWindowFlags(dialog, WindowLook::NoticeFlags);
    // Only the frame's picture is painted: its rounded corners, and the band below a frame shorter than
    // its dialog, would otherwise show the light window colour.
    WindowShape::apply(dialog);
    const CatalogueOption option = Catalogue::load().option();
    label->setStyleSheet(WindowLook::labelColour(option.labelColor));
    if (confirmButtons.size() > 0) {
        const QString& colour = option.buttonColor;
        const QString sheet = WindowLook::borderImageButton(colour, folder, confirmPicture + QStringLiteral(".png"),
                                                            confirmPicture + QStringLiteral("Click.png"));
        for (QToolButton* button : confirmButtons)
            button->setStyleSheet(sheet);
    }
    // A message laid over the close button (it starts above the button's bottom edge in some notices) would
    // take the clicks on that part of it.
    closeButton->raise();
    closeButton->setStyleSheet(WindowLook::pictureButton(
        folder, QStringLiteral("Close.png"), QStringLiteral("CloseHover.png"), QStringLiteral("CloseClick.png")));
    background->setStyleSheet(WindowLook::centredPicture(background->objectName(), folder,
                                                         QStringLiteral("BackGround.png"), backgroundAfter));
    // Taller than the picture, the frame stretches it between its rounded corners.
    const QString grown =
        QStringLiteral("#%1{border:0px;border-image: url(%2BackGround.png) 10 10 10 10 stretch stretch;}")
            .arg(background->objectName(), folder);
    new NoticeFit(dialog, *label, *background, grown);
}
