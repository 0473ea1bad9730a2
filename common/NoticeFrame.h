#pragma once

#include <QString>

#include <initializer_list>

class QDialog;
class QLabel;
class QToolButton;
class QWidget;

// The frame every notice and confirmation dialog shares: flags, pictures, colours and fonts.
// Each dialog still derives directly from QDialog and calls these from its own constructor. A dressed notice
// grows to show its whole message (NoticeFit).
namespace NoticeFrame
{
    QString pictureFolder(); // <program folder>/Picture/WarningDialog/

    // Window flags and the four sheets, pictures from folder. confirmButtons get the confirm-button sheet drawn with
    // <confirmPicture>.png and <confirmPicture>Click.png; backgroundAfter: declarations after the background picture.
    void dress(QDialog& dialog, const QString& folder, QLabel* label, QToolButton* closeButton, QWidget* background,
               std::initializer_list<QToolButton*> confirmButtons,
               const QString& confirmPicture = QStringLiteral("Confirm"),
               const QString& backgroundAfter = {});
} // namespace NoticeFrame
