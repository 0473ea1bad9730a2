/*
 * Checks the message filter that BindingAllowances installs. Each row sends one message of a given
 * type through the filter to a recording handler placed below it, then compares what reached that
 * handler. A dropped message leaves the record empty, and a kept one appears once and unchanged.
 * The rows pin down that only warnings are dropped, and only when the whole text is the
 * connectSlotsByName prefix followed by an allowed slot signature.
 */
#include "core/BindingAllowances.h"
#include "tests/support/TestMain.h"

namespace
{
    // The exact prefix Qt writes before a slot it could not bind; rows append a slot signature to
    // it.
    const QString NoMatch = QStringLiteral("QMetaObject::connectSlotsByName: No matching signal for ");

    // Messages that got past the filter; recordMessage fills it and each check clears it first.
    QStringList passedOn;

    void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        passedOn << message;
    }

    // Sends the text with the log call of its type, so the filter sees the type a real message
    // would carry. Types without a case go out as warnings.
    void say(QtMsgType type, const QString& message)
    {
        switch (type) {
        case QtDebugMsg:
            qDebug("%s", qPrintable(message));
            break;
        case QtInfoMsg:
            qInfo("%s", qPrintable(message));
            break;
        case QtCriticalMsg:
            qCritical("%s", qPrintable(message));
            break;
        default:
            qWarning("%s", qPrintable(message));
            break;
        }
    }
} // namespace

// The program's message filter drops exactly the binding warnings some window's allowance names.
class TestBindingAllowances : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("kept");
        QTest::newRow("allowed slot dropped") << int(QtWarningMsg) << NoMatch + "on_MouseB_clicked()" << false;
        QTest::newRow("allowed slot with arguments dropped")
            << int(QtWarningMsg) << NoMatch + "on_label_linkHovered(QString)" << false;
        QTest::newRow("slot in no allowance kept") << int(QtWarningMsg) << NoMatch + "on_MouseD_clicked()" << true;
        // Matching is on the whole signature. The same slot name with other argument types, a
        // trailing character or a quoting prefix is not allowed.
        QTest::newRow("allowed name, other arguments kept")
            << int(QtWarningMsg) << NoMatch + "on_label_linkHovered(int)" << true;
        QTest::newRow("allowed slot as a prefix kept") << int(QtWarningMsg) << NoMatch + "on_MouseB_clicked()x" << true;
        QTest::newRow("no slot named kept") << int(QtWarningMsg) << NoMatch << true;
        QTest::newRow("warning quoted inside another kept")
            << int(QtWarningMsg) << "Replayed: " + NoMatch + "on_MouseB_clicked()" << true;
        QTest::newRow("allowed slot in a connect warning kept")
            << int(QtWarningMsg) << "QObject::connect: No such slot Dialog::on_MouseB_clicked()" << true;
        QTest::newRow("allowed text as a debug message kept")
            << int(QtDebugMsg) << NoMatch + "on_MouseB_clicked()" << true;
        QTest::newRow("other warning kept") << int(QtWarningMsg) << "QPixmap::scaled: Pixmap is a null pixmap" << true;
        QTest::newRow("critical kept") << int(QtCriticalMsg) << "Cannot open the cache" << true;
        QTest::newRow("info kept") << int(QtInfoMsg) << "Started" << true;
    }
    void filter()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(bool, kept);
        passedOn.clear();
        // The recorder must be the current handler before installFilter runs, so the filter
        // forwards kept messages to it. The earlier handler is kept so it can be put back
        // afterwards.
        const QtMessageHandler strict = qInstallMessageHandler(recordMessage);
        BindingAllowances::installFilter();
        say(QtMsgType(type), message);
        // Restored before the comparison, so a failing QCOMPARE reports through the usual handler.
        qInstallMessageHandler(strict);
        QCOMPARE(passedOn, kept ? QStringList{message} : QStringList{});
    }

    // A second install keeps the first handler below it instead of calling itself.
    void filterInstalledTwice()
    {
        passedOn.clear();
        const QtMessageHandler strict = qInstallMessageHandler(recordMessage);
        BindingAllowances::installFilter();
        BindingAllowances::installFilter();
        qWarning("kept once");
        qWarning("%s", qPrintable(NoMatch + "on_MouseC_clicked()"));
        qInstallMessageHandler(strict);
        // A single entry shows that the double install still passes a kept message on exactly once
        // and still drops the allowed one.
        QCOMPARE(passedOn, QStringList{"kept once"});
    }
};

VVM_TEST_GUILESS_MAIN(TestBindingAllowances)
#include "TestBindingAllowances.moc"
