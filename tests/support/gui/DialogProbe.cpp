/*
 * Probes dialogs and widgets for tests. It shows and activates a dialog, collects the url(...)
 * references in style sheets and checks that each names an existing file, and counts the pixels a
 * widget paints itself.
 */
#include "DialogProbe.h"

#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

bool DialogProbe::showActive(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

QStringList DialogProbe::urlsIn(const QString& styleSheet)
{
    // Captures what lies inside url() without quotes or padding spaces; url( "img/a.png" ) yields
    // img/a.png, because the lazy +? stops before the closing quote.
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*["']?([^"')]+?)["']?\s*\))"));
    QStringList urls;
    auto it = url.globalMatch(styleSheet);
    while (it.hasNext())
        urls << it.next().captured(1);
    return urls;
}

QStringList DialogProbe::styleSheetUrls(const QWidget* root)
{
    QStringList urls = urlsIn(root->styleSheet());
    // findChildren searches recursively, so grandchildren's sheets count too; root's urls come
    // first.
    for (const QWidget* child : root->findChildren<const QWidget*>())
        urls << urlsIn(child->styleSheet());
    return urls;
}

QStringList DialogProbe::missingFiles(const QStringList& urls)
{
    QStringList missing;
    for (const QString& file : urls) {
        // Relative paths resolve against the current working directory, and a folder does not
        // count as a file.
        if (!QFileInfo(file).isFile())
            missing << file;
    }
    return missing;
}

QStringList DialogProbe::missingPictures(const QWidget* root)
{
    return missingFiles(styleSheetUrls(root));
}

int DialogProbe::ownPaintedPixels(QWidget* widget)
{
    QImage own(widget->size(), QImage::Format_ARGB32);
    own.fill(Qt::transparent);
    // Without the DrawChildren flag only the widget's own painting lands, and every pixel still at
    // alpha 0 was left untouched.
    widget->render(&own, QPoint(), QRegion(), QWidget::RenderFlags());
    int painted = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x)
            painted += qAlpha(own.pixel(x, y)) != 0 ? 1 : 0;
    }
    return painted;
}
