#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Helpers for tests that show our dialogs offscreen.
namespace DialogProbe
{
    // Shows the dialog and waits until it is the active window, so shortcuts and keys reach it.
    bool showActive(QDialog& dialog);
    // Every url(...) one style sheet names, as written.
    QStringList urlsIn(const QString& styleSheet);
    // Every url(...) named by a style sheet of root or its children, as written.
    QStringList styleSheetUrls(const QWidget* root);
    // The urls whose file does not exist (names compare with their letter case).
    QStringList missingFiles(const QStringList& urls);
    // The urls of root's style sheets whose file does not exist.
    QStringList missingPictures(const QWidget* root);
    // How many pixels the widget paints itself (its frame and background, no child), over transparency.
    int ownPaintedPixels(QWidget* widget);

    // The child of root with that type and object name; a missing one ends the test at once, where a null
    // pointer would crash it later and far from the cause.
    template <typename T> T* child(const QObject* root, const QString& name)
    {
        T* found = root->findChild<T*>(name);
        if (!found)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return found;
    }
} // namespace DialogProbe
