#include "DialogProbe.h"

#include <QDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

bool DialogProbe::showActive(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

QStringList DialogProbe::styleSheetUrls(const QWidget* root)
{
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*["']?([^"')]+?)["']?\s*\))"));
    QStringList urls;
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<const QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        auto it = url.globalMatch(widget->styleSheet());
        while (it.hasNext())
            urls << it.next().captured(1);
    }
    return urls;
}

QStringList DialogProbe::missingPictures(const QWidget* root)
{
    QStringList missing;
    for (const QString& file : styleSheetUrls(root)) {
        if (!QFileInfo(file).isFile())
            missing << file;
    }
    return missing;
}
