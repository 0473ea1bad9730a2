#include "TestHome.h"

#include <QDir>
#include <QMutex>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace
{
    QMutex allowedMutex;
    QStringList& allowedMessages()
    {
        // Slots the design leaves unbound: Qt names each when the window connects its slots by name.
        static QStringList allowed{
            // DialogChange: the picture and XML tools and the link slot have no widgets of their names.
            "No matching signal for on_pushButton_clicked()",
            "No matching signal for on_pushButton_2_clicked()",
            "No matching signal for on_pushButton_3_clicked()",
            "No matching signal for on_pushButton_4_clicked()",
            "No matching signal for on_pushButton_5_clicked()",
            "No matching signal for on_pushButton_6_clicked()",
            "No matching signal for on_pushButton_7_clicked()",
            "No matching signal for on_pushButton_8_clicked()",
            "No matching signal for on_pushButton_9_clicked()",
            "No matching signal for on_pushButton_10_clicked()",
            "No matching signal for on_label_linkHovered(QString)",
        };
        return allowed;
    }

    QtMessageHandler previousHandler = nullptr;

    // Slots the design itself leaves unbound, with the window that declares them.
    const char* const unboundSlots[] = {
        "on_MouseB_clicked()", // Dialog
        "on_MouseC_clicked()", // Dialog
    };

    void strictHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        static const char* const fatalTexts[] = {
            "QObject::connect: No such signal", "QObject::connect: No such slot", "QObject::connect: Cannot queue",
            "Cannot queue arguments",           "No matching signal for",         "Dead lock detected",
        };
        bool fatal = false;
        for (const char* text : fatalTexts)
            fatal = fatal || message.contains(QLatin1String(text));
        if (fatal) {
            QMutexLocker lock(&allowedMutex);
            for (const QString& allowed : allowedMessages())
                fatal = fatal && !message.contains(allowed);
            for (const char* slot : unboundSlots)
                fatal = fatal && !message.endsWith(QLatin1String("No matching signal for ") + QLatin1String(slot));
        }
        if (previousHandler)
            previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        if (fatal) {
            std::fprintf(stderr, "FAIL: unexpected Qt warning: %s\n", qPrintable(message));
            std::abort();
        }
    }
} // namespace

TestHome::TestHome()
    : m_oldHome(qgetenv("HOME"))
{
    m_dir.setAutoRemove(true);
    const QByteArray root = QFile::encodeName(m_dir.path());
    QDir(m_dir.path()).mkpath(".local/share");
    QDir(m_dir.path()).mkpath(".config");
    qputenv("HOME", root);
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CONFIG_HOME", root + "/.config");
}

TestHome::~TestHome()
{
    qputenv("HOME", m_oldHome);
}

QString TestHome::path() const
{
    return m_dir.path();
}

void TestHome::remove()
{
    m_dir.remove();
}

void TestHome::installStrictMessageHandler()
{
    previousHandler = qInstallMessageHandler(strictHandler);
}

void TestHome::allowMessage(const QString& text)
{
    QMutexLocker lock(&allowedMutex);
    allowedMessages() << text;
}
