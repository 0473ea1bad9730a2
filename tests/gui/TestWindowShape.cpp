/*
 * Checks that each rounded frameless dialog is masked to the frame it paints when no compositing
 * manager runs, and is left unmasked when one does. The data slot pairs a factory for every dialog
 * with both compositing settings. The test slot sets the compositing override, then builds and
 * shows the dialog, and compares its mask with the alpha of a grab taken from it.
 */
#include "buttons/FireKey.h"
#include "buttons/GroupKey.h"
#include "common/ContainReset.h"
#include "common/MouseOffLine.h"
#include "common/UpDataParam.h"
#include "common/WindowShape.h"
#include "macro/QuestionDialog.h"
#include "platform/Compositing.h"
#include "settings/Match.h"
#include "settings/UpDateRepair.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <memory>

using MakeWindow = std::function<QDialog*()>;
// Registering the std::function type lets a data column carry a factory, so each row builds its
// own dialog.
Q_DECLARE_METATYPE(MakeWindow)

// The rounded frameless dialogs: without a compositing manager their transparent corners would be black, so
// the window is cut to the frame it paints.
class TestWindowShape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // This runs after every row, so the compositing override set by one row never carries into
        // the next.
        setCompositingOverride(-1);
    }

    void shapedWithoutCompositing_data()
    {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<bool>("compositing");
        const QList<QPair<const char*, MakeWindow>> windows{
            {"offline notice", [] { return new MouseOffLine(nullptr); }},
            {"confirmation", [] { return new ContainReset(nullptr); }},
            {"macro name prompt", [] { return new QuestionDialog(nullptr); }},
            {"combination key", [] { return new GroupKey(nullptr); }},
            {"fire key", [] { return new FireKey(nullptr); }},
            {"wait dialog", [] { return new UpDataParam(nullptr); }},
            {"update and repair", [] { return new UpDateRepair(nullptr); }},
            {"pairing", [] { return new Match(nullptr); }},
        };
        // Each dialog gets two rows, one for each compositing setting.
        for (const auto& window : windows) {
            QTest::addRow("%s, no compositing", window.first) << window.second << false;
            QTest::addRow("%s, compositing", window.first) << window.second << true;
        }
    }
    void shapedWithoutCompositing()
    {
        QFETCH(MakeWindow, make);
        QFETCH(bool, compositing);
        setCompositingOverride(compositing ? 1 : 0);
        // The dialogs are built without a parent, so the unique_ptr owns each one and deletes it.
        const std::unique_ptr<QDialog> window(make());
        QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
        window->show();
        // Waiting for exposure lets the mask be set and lets the grab show what was actually
        // painted.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRegion mask = window->mask();
        if (compositing) {
            QVERIFY(mask.isEmpty());
            return;
        }
        // What the window paints, opaque enough to see: the corners are not, the middle is.
        const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect all = window->rect();
        QVERIFY(!mask.isEmpty());
        for (const QPoint corner : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()}) {
            QVERIFY2(!mask.contains(corner),
                     qPrintable(QStringLiteral("corner %1,%2").arg(corner.x()).arg(corner.y())));
            QVERIFY(qAlpha(painted.pixel(corner)) < 128);
        }
        const QPoint middle = mask.boundingRect().center();
        QVERIFY(mask.contains(middle));
        QCOMPARE(qAlpha(painted.pixel(middle)), 255);
        // The frame's straight edges stay: the mask spans the painted frame's width at its middle row.
        int left = 0;
        // Scanning inward along the middle row from each side finds the first pixel with alpha of
        // at least 128, and because right stops at left, a row that is fully clear cannot make
        // them cross.
        while (left < painted.width() && qAlpha(painted.pixel(left, middle.y())) < 128)
            ++left;
        int right = painted.width() - 1;
        while (right > left && qAlpha(painted.pixel(right, middle.y())) < 128)
            --right;
        QVERIFY(mask.contains(QPoint(left, middle.y())) && mask.contains(QPoint(right, middle.y())));
    }
};

VVM_TEST_MAIN(TestWindowShape)
#include "TestWindowShape.moc"
