/*
 * Tests the fire-key dialog: presets held to the spin boxes' ranges (interval 10 to 255, count 0
 * to 3, as the rows show), the values the opener reads after each way out, font scaling by screen
 * resolution, language texts, and its look. Dialog runs go through ModalRunner, with a
 * ModalRecorder answer that acts on the shown dialog and returns a negative code for each check
 * that fails. Texts come from FireKeyTexts for the labels and from QuestionTexts for the buttons,
 * and the style sheets are compared against the picture folder WindowLook gives and the colours
 * from Catalogue.
 */
#include "buttons/FireKey.h"
#include "common/ModalRunner.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/ScreenDpi.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>

#include <functional>

using Ending = std::function<void(QDialog&)>;
// Registered so each row can carry the action that ends the dialog.
Q_DECLARE_METATYPE(Ending)

namespace
{
    // Finds the named spin box through DialogProbe::child.
    QSpinBox* spin(QDialog& dialog, const char* name)
    {
        return DialogProbe::child<QSpinBox>(&dialog, name);
    }

    // Presses the named tool button using the left mouse button.
    void click(QDialog& dialog, const char* name)
    {
        QTest::mouseClick(DialogProbe::child<QToolButton>(&dialog, name), Qt::LeftButton);
    }

    // Types a value over a spin box's text, as a user would.
    void type(QDialog& dialog, const char* name, int value)
    {
        QSpinBox* box = spin(dialog, name);
        // Focus and select-all make the typed digits replace the text already shown.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        // Commits the typed text to the box's value at once, so the value can be read without
        // waiting for focus to move away.
        box->interpretText();
    }
} // namespace

// The fire-key dialog: what the opener reads back, its ranges, its looks and texts.
class TestFireKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetProcessState();
        ClearLanguageTables();
    }
    void cleanup()
    {
        ClearLanguageTables();
    }

    // Presets outside the ranges are held to them; confirming returns exactly what is shown.
    void presetsHeldToTheirRanges_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shownInterval");
        QTest::addColumn<int>("shownCount");
        QTest::newRow("in range") << 100 << 2 << 100 << 2;
        // The count is held to 0 to 3, so 5 shows 3.
        QTest::newRow("count 5 shows 3") << 50 << 5 << 50 << 3;
        QTest::newRow("count 0 is a count") << 50 << 0 << 50 << 0;
        // A negative count rises to the minimum of 0.
        QTest::newRow("negative count shows 0") << 50 << -1 << 50 << 0;
        // The interval is held to 10 to 255, so 300 shows 255, while 0 and 9 both show 10.
        QTest::newRow("interval 300 shows 255") << 300 << 1 << 255 << 1;
        QTest::newRow("interval 0 shows 10") << 0 << 1 << 10 << 1;
        QTest::newRow("interval 9 shows 10") << 9 << 1 << 10 << 1;
        QTest::newRow("the limits themselves") << 255 << 3 << 255 << 3;
    }
    void presetsHeldToTheirRanges()
    {
        QFETCH(int, interval);
        QFETCH(int, count);
        QFETCH(int, shownInterval);
        QFETCH(int, shownCount);
        ModalRecorder modal;
        modal.answerWith("FireKey", [&](QDialog& dialog) {
            if (!DialogProbe::showActive(dialog))
                return -1;
            // The displayed values are checked before confirming; -2 means a preset was not held
            // to its range.
            if (spin(dialog, "Time")->value() != shownInterval || spin(dialog, "Count")->value() != shownCount)
                return -2;
            click(dialog, "NewHong");
            return dialog.isVisible() ? -3 : dialog.result();
        });
        FireKey dialog;
        // Presets are set before exec, so the box ranges apply before the dialog is shown.
        dialog.SetInterval(interval);
        dialog.SetCount(count);
        QCOMPARE(ModalRunner::exec(dialog), 0); // every way out is close()
        // After confirming, FireInterval and FireCount must equal the held values, not the
        // requested ones.
        QVERIFY(dialog.IsConfirm);
        QCOMPARE(dialog.FireInterval, shownInterval);
        QCOMPARE(dialog.FireCount, shownCount);
    }

    // After both values were changed: only confirming takes them, every other way out keeps 10 and 3.
    void endings_data()
    {
        QTest::addColumn<Ending>("end");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("count");
        // Confirming takes the typed 200 and the count of 0.
        QTest::newRow("confirm") << Ending([](QDialog& d) { click(d, "NewHong"); }) << true << 200 << 0;
        QTest::newRow("cancel") << Ending([](QDialog& d) { click(d, "NewHong_2"); }) << false << 10 << 3;
        QTest::newRow("close button") << Ending([](QDialog& d) { click(d, "CloseButton"); }) << false << 10 << 3;
        // Escape is sent to the interval box, which has focus after typing.
        QTest::newRow("Escape") << Ending([](QDialog& d) { QTest::keyClick(spin(d, "Time"), Qt::Key_Escape); }) << false
                                << 10 << 3;
        QTest::newRow("window manager's close") << Ending([](QDialog& d) { d.close(); }) << false << 10 << 3;
    }
    void endings()
    {
        QFETCH(Ending, end);
        QFETCH(bool, confirmed);
        QFETCH(int, interval);
        QFETCH(int, count);
        ModalRecorder modal;
        modal.answerWith("FireKey", [&](QDialog& dialog) {
            if (!DialogProbe::showActive(dialog))
                return -1;
            type(dialog, "Time", 200);
            // A count of 0 is typed so the confirmed row shows that 0 is taken as a value.
            type(dialog, "Count", 0);
            if (spin(dialog, "Time")->value() != 200 || spin(dialog, "Count")->value() != 0)
                return -2;
            end(dialog);
            return dialog.isVisible() ? -3 : dialog.result();
        });
        FireKey dialog;
        // Only the negative answer codes fail here; the exec result for the different ways out is
        // not compared.
        QVERIFY(ModalRunner::exec(dialog) >= 0);
        QCOMPARE(dialog.IsConfirm, confirmed);
        QCOMPARE(dialog.FireInterval, interval);
        QCOMPARE(dialog.FireCount, count);
    }

    // The form's own fonts scale once by 96 over the screen's resolution; inherited ones follow the dialog's.
    void fontsScaled_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("96") << 96;
        QTest::newRow("144") << 144;
    }
    void fontsScaled()
    {
        QFETCH(int, dpi);
        // The override is set before the dialog is built, so construction scales with it.
        setLogicalDpiXOverride(dpi);
        // For 144 dpi the factor is 96 / 144, about 0.667; for 96 it is 1.
        const double factor = 96.0 / dpi;
        const double appPoints = QApplication::font().pointSizeF();
        FireKey dialog;
        for (const char* name : {"label", "label_2", "label_3"})
            QVERIFY2(qAbs(DialogProbe::child<QLabel>(&dialog, name)->font().pointSizeF() - 11 * factor) < 0.01, name);
        for (const char* name : {"NewHong", "NewHong_2"})
            QVERIFY2(qAbs(DialogProbe::child<QToolButton>(&dialog, name)->font().pointSizeF() - 11 * factor) < 0.01,
                     name);
        for (const char* name : {"Count", "Time"})
            QVERIFY2(qAbs(spin(dialog, name)->font().pointSizeF() - 12 * factor) < 0.01, name);
        // CloseButton has no font of its own, so it follows the dialog's font: the application's
        // size times the factor.
        QVERIFY(qAbs(DialogProbe::child<QToolButton>(&dialog, "CloseButton")->font().pointSizeF() - appPoints * factor)
                < 0.01);
        if (dpi == 144) {
            // Worked values at 144 dpi: 11 × 96 / 144 ≈ 7.33 and 12 × 96 / 144 = 8.0.
            QVERIFY(qAbs(DialogProbe::child<QLabel>(&dialog, "label")->font().pointSizeF() - 7.33) < 0.01);
            QVERIFY(qAbs(spin(dialog, "Count")->font().pointSizeF() - 8.0) < 0.01);
        }
    }

    // Texts of the current language at construction and on every language change while open.
    void texts()
    {
        // Each row is one language, with count, interval and hint texts in that order.
        FireKeyTexts.append({"L0 count", "L0 interval", "L0 hint"});
        FireKeyTexts.append({"L1 count", "L1 interval", "L1 hint"});
        QuestionTexts.append({"new", "rename", "L0 ok", "L0 cancel"});
        QuestionTexts.append({"new", "rename", "L1 ok", "L1 cancel"});
        // Set before construction, so the dialog starts with row 1.
        CurrentLanguage = 1;
        FireKey dialog;
        const auto texts = [&dialog] {
            QStringList out;
            for (const char* name : {"label", "label_2", "label_3"})
                out << DialogProbe::child<QLabel>(&dialog, name)->text();
            for (const char* name : {"NewHong", "NewHong_2"})
                out << DialogProbe::child<QToolButton>(&dialog, name)->text();
            return out;
        };
        QCOMPARE(texts(), (QStringList{"L1 count", "L1 interval", "L1 hint", "L1 ok", "L1 cancel"}));
        QVERIFY(DialogProbe::showActive(dialog));
        // The signal reaches the open dialog and switches every text to row 0.
        emit PostMsg::Instance()->SigAllLanguage(0);
        QCOMPARE(texts(), (QStringList{"L0 count", "L0 interval", "L0 hint", "L0 ok", "L0 cancel"}));
        // The window title is not taken from the tables.
        QCOMPARE(dialog.windowTitle(), "Dialog");
    }

    // Under the shipped texts each caption names the range of the box under it, and the explanation line
    // says what a count of 0 does.
    void shippedTexts()
    {
        // Loads the shipped language files, so the captions checked below are the real texts.
        LanguageLoader().LoadLanguageFiles();
        FireKey dialog;
        for (const char* name : {"Count", "Time"}) {
            const QSpinBox* box = spin(dialog, name);
            const QLabel* caption = nullptr;
            // The caption is a label that ends above the box and whose horizontal span contains
            // the box's left edge; if more than one label matches, the last one wins.
            for (const char* label : {"label", "label_2"}) {
                const QLabel* candidate = DialogProbe::child<QLabel>(&dialog, label);
                if (candidate->geometry().bottom() < box->y() && candidate->x() <= box->x()
                    && box->x() < candidate->geometry().right())
                    caption = candidate;
            }
            QVERIFY2(caption, name);
            // For example, an interval box ranging from 10 to 255 needs "10-255" in its caption.
            const QString range = QStringLiteral("%1-%2").arg(box->minimum()).arg(box->maximum());
            QVERIFY2(caption->text().contains(range), qPrintable(caption->text() + " / " + range));
        }
        const QString explanation = DialogProbe::child<QLabel>(&dialog, "label_3")->text();
        // \b0\b matches a 0 standing alone, not the 0 inside 10, and the text must also contain
        // "held".
        QVERIFY2(explanation.contains(QRegularExpression(QStringLiteral("\\b0\\b"))) && explanation.contains("held"),
                 qPrintable(explanation));
    }

    void looks()
    {
        FireKey dialog;
        // The dialog has a fixed size of 406 by 170.
        QCOMPARE(dialog.size(), QSize(406, 170));
        QCOMPARE(DialogProbe::missingPictures(&dialog), QStringList{});
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(dialog.windowFlags() & Qt::BypassWindowManagerHint));
        // The pictures come from the WarningDialog folder and the text colours from the
        // catalogue's option.
        const QString folder = WindowLook::pictureFolder("WarningDialog");
        const CatalogueOption option = Catalogue::load().option();
        QCOMPARE(DialogProbe::child<QFrame>(&dialog, "FireKeyA")->styleSheet(),
                 "#FireKeyA{border:0px;background-position:center;background-repeat:no-repeat;border-image: url("
                     + folder + "BackGround.png);}");
        // Both buttons, cancel included, share one style sheet built on the Confirm pictures.
        const QString button = "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
                               "color: rgb("
                               + option.buttonColor + ";);border-image: url(" + folder
                               + "Confirm.png);}QToolButton:pressed{border-image: url(" + folder
                               + "ConfirmClick.png); }";
        QCOMPARE(DialogProbe::child<QToolButton>(&dialog, "NewHong")->styleSheet(), button);
        QCOMPARE(DialogProbe::child<QToolButton>(&dialog, "NewHong_2")->styleSheet(), button);
        // The spin boxes take the line-edit colour and the hint label takes the label colour.
        QCOMPARE(spin(dialog, "Time")->styleSheet(), "QSpinBox{color: rgb(" + option.linEditColor + ";);}");
        QCOMPARE(DialogProbe::child<QLabel>(&dialog, "label_3")->styleSheet(),
                 "QLabel{color: rgb(" + option.labelColor + ";);}");
    }
};

VVM_TEST_MAIN(TestFireKey)
#include "TestFireKey.moc"
