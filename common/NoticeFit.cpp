/*
 * Records the designed geometry and height limits of the label's parent chain up to the dialog,
 * and of the label's siblings lying below it, then watches the dialog's Show and the label
 * parent's LayoutRequest. Each fit measures the extra height the text needs at the label's
 * designed width, caps it by the screen, and applies it to the recorded designed values, so
 * repeated fits never accumulate. The background switches to the grown sheet while extra is
 * positive, and the dialog shifts up by half the change, kept on the screen.
 */
#include "NoticeFit.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QScreen>

#include <algorithm>

NoticeFit::NoticeFit(QDialog& dialog, QLabel& label, QWidget& background, const QString& grownSheet)
    : QObject(&dialog)
    , m_dialog(dialog)
    , m_label(&label)
    , m_labelParent(label.parentWidget())
    , m_background(background)
    , m_labelGeometry(label.geometry())
    , m_designedSheet(background.styleSheet())
    , m_grownSheet(grownSheet)
{
    const auto designed = [](QWidget* widget) {
        return Designed{widget, widget->geometry(), widget->minimumHeight(), widget->maximumHeight()};
    };
    // The dialog is appended before the loop breaks, so when the label lies inside it the last
    // entry is the dialog, which fit uses for the screen cap.
    for (QWidget* parent = label.parentWidget(); parent; parent = parent->parentWidget()) {
        m_growing << designed(parent);
        if (parent == &dialog)
            break;
    }
    if (QWidget* parent = m_labelParent) {
        for (QWidget* sibling : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // QRect::bottom is one less than the lower edge, hence + 1: only siblings starting at
            // or below that edge move.
            if (sibling != &label && sibling->y() >= m_labelGeometry.bottom() + 1)
                m_below << designed(sibling);
        }
        parent->installEventFilter(this);
    }
    dialog.installEventFilter(this);
}

void NoticeFit::grow(const Designed& designed, int extra) const
{
    // An unbounded maximum stays unbounded; a bounded one rises by extra, clamped at
    // QWIDGETSIZE_MAX.
    if (designed.maximumHeight < QWIDGETSIZE_MAX)
        designed.widget->setMaximumHeight(std::min(designed.maximumHeight + extra, QWIDGETSIZE_MAX));
    // A zero minimum is left at zero.
    if (designed.minimumHeight > 0)
        designed.widget->setMinimumHeight(designed.minimumHeight + extra);
    designed.widget->resize(designed.geometry.width(), designed.geometry.height() + extra);
}

void NoticeFit::fit()
{
    if (!m_label)
        return;
    // A label designed 40 high whose text needs 70 gives extra 30; text that fits gives 0, never
    // negative.
    int extra = std::max(0, m_label->heightForWidth(m_labelGeometry.width()) - m_labelGeometry.height());
    const QScreen* screen = m_dialog.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (screen)
        extra = std::min(extra, std::max(0, available.height() - m_growing.constLast().geometry.height()));
    if (extra == m_extra)
        return;
    // Relative to the last fit: extra going from 0 to 30 gives change 30 and a move up by 15.
    const int change = extra - m_extra;
    m_extra = extra;
    // Outer first: a frame may not grow past a dialog that still has its designed maximum.
    for (auto it = m_growing.crbegin(); it != m_growing.crend(); ++it)
        grow(*it, extra);
    m_label->resize(m_labelGeometry.width(), m_labelGeometry.height() + extra);
    for (const Designed& below : qAsConst(m_below))
        below.widget->move(below.geometry.x(), below.geometry.y() + extra);
    m_background.setStyleSheet(extra > 0 ? m_grownSheet : m_designedSheet);
    // Placed centred over its window: it stays centred, and on the screen.
    QRect frame = m_dialog.geometry();
    frame.translate(0, -change / 2);
    if (screen) {
        frame.moveBottom(std::min(frame.bottom(), available.bottom()));
        frame.moveTop(std::max(frame.top(), available.top()));
    }
    // move() places the outer frame while geometry() excludes it, so only the difference in top is
    // applied.
    m_dialog.move(m_dialog.pos() + QPoint(0, frame.top() - m_dialog.geometry().top()));
}

bool NoticeFit::eventFilter(QObject* watched, QEvent* event)
{
    const bool shows = watched == &m_dialog && event->type() == QEvent::Show;
    // A label's new text asks its parent for a new layout while the notice shows.
    const bool textChanged = watched == m_labelParent && event->type() == QEvent::LayoutRequest;
    if (shows || textChanged)
        fit();
    // The event is never consumed.
    return QObject::eventFilter(watched, event);
}
