#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>

class QDialog;
class QLabel;
class QWidget;

// Grows a notice to its message: the label takes the height its text needs at its width, the widgets below it
// move down with the notice's lower edge, and the background picture stretches to the taller frame; never
// taller than the screen. Fitted as the notice shows and whenever its message changes while it shows. A child
// of the dialog.
class NoticeFit : public QObject
{
    Q_OBJECT

public:
    // grownSheet: the background's sheet while the notice is taller than designed.
    NoticeFit(QDialog& dialog, QLabel& label, QWidget& background, const QString& grownSheet);

    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Designed
    {
        QWidget* widget;
        QRect geometry;
        int minimumHeight;
        int maximumHeight;
    };
    void grow(const Designed& designed, int extra) const;

    QDialog& m_dialog;
    // Watched by pointer alone: the notice's children go before their parents, the label before its frame.
    const QPointer<QLabel> m_label;
    QWidget* const m_labelParent;
    QWidget& m_background;
    QRect m_labelGeometry;
    QVector<Designed> m_growing; // the dialog and the label's parents below it
    QVector<Designed> m_below;   // the label's siblings below it
    QString m_designedSheet;
    QString m_grownSheet;
    int m_extra = 0;
};
