#include "StartUpWindow.h"

#include "app/FirstFrameProbe.h"
#include "common/ExeIsRun.h"
#include "common/ModalRunner.h"
#include "common/WindowLook.h"
#include "platform/CjkFonts.h"

#include <QApplication>
#include <QDir>
#include <QPixmapCache>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace
{
    const char* const FontFactorProperty = "vvmFontFactor";
    const QString KeepSizeName = QStringLiteral("Receive_2");
} // namespace

void StartUpWindow::prepareApplication()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // Room for every shipped picture (3 MB as the preload keeps them, 12 MB as Qt decodes them itself):
    // a picture dropped while a window still shows it would be decoded a second time by the next sheet
    // naming it.
    QPixmapCache::setCacheLimit(16 * 1024);
    installCjkFontSubstitutions();
    FirstFrameProbe::installFromEnvironment();
}

QStringList StartUpWindow::firstFramePictures()
{
    const QString selection = WindowLook::pictureFolder(QStringLiteral("DialogChange"));
    const QString background = selection + QStringLiteral("MainBack.png");
    QStringList pictures{background};
    for (const QString& folder : {selection, WindowLook::pictureFolder(QStringLiteral("WarningDialog"))}) {
        // Biggest first: the small ones are cheap enough for the main thread if the helper lags behind. The
        // suffix is checked here: a name filter would compile a regular expression before the first frame.
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Size)) {
            if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && folder + name != background)
                pictures << folder + name;
        }
    }
    const QString window = WindowLook::pictureFolder(QStringLiteral("Dialog"));
    return pictures << window + QStringLiteral("Logo.png") << window + QStringLiteral("BackGround.png");
}

void StartUpWindow::ScaleWidgetFonts(QWidget* widget, double factor)
{
    if (!widget)
        return;
    WindowLook::scaleFonts(widget, factor, KeepSizeName);
    widget->setProperty(FontFactorProperty, factor);
    const QList<QWidget*> tooltipSources = widget->findChildren<QWidget*>(QStringLiteral("NoApear"));
    if (widget->objectName() == QLatin1String("NoApear") && tooltipSources.isEmpty())
        QToolTip::setFont(widget->font());
    else if (!tooltipSources.isEmpty())
        QToolTip::setFont(tooltipSources.last()->font());
}

void StartUpWindow::ScaleAddedWidget(QWidget* part, const QWidget* window)
{
    bool scaled = false;
    const double factor = window ? window->property(FontFactorProperty).toDouble(&scaled) : 0.0;
    if (part && scaled)
        WindowLook::scaleFonts(part, factor, KeepSizeName);
}

int StartUpWindow::runSecondInstanceNotice()
{
    ExeIsRun notice(nullptr);
    // Lets a test that starts the program twice answer the notice it cannot click.
    bool closeAfterSet = false;
    const int closeAfter = qEnvironmentVariableIntValue("VVM_TEST_CLOSE_NOTICE_MS", &closeAfterSet);
    if (closeAfterSet)
        QTimer::singleShot(closeAfter, &notice, &QDialog::close);
    ModalRunner::exec(notice);
    return 0;
}

void StartUpWindow::runNotKeptNotice(QWidget* window)
{
    ExeIsRun notice(nullptr);
    notice.SetNotKeptText();
    ModalRunner::exec(notice, window);
}
