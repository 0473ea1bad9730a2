/*
 * Drives a QuestionDialog that init builds afresh and shows active with its line edit focused, and
 * that cleanup destroys; language tables and process state are cleared around each case. apply
 * replays a list of Edit values on the field as typed keys, input-method commits, clipboard pastes
 * or a cursor move, so each data row is a sequence of user actions plus the text that must remain.
 * Other cases send single keys or commits to see which ones the filter eats, hold Shift, press
 * Enter or Escape, click the answer buttons, switch language texts, and check the window's fixed
 * frame.
 */
#include "core/LanguageTables.h"
#include "core/ProcessState.h"
#include "macro/QuestionDialog.h"
#include "platform/Paths.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

// One user edit of the name field.
struct Edit
{
    enum Kind
    {
        Type,      // keys typed one by one
        Commit,    // an input method commits each character
        Paste,     // from the clipboard
        CursorLeft // the cursor one place back
    } kind;
    // The characters to type, commit or paste; empty for CursorLeft.
    QString text;
};
// QTest data columns and QFETCH can carry QList<Edit> only once it is a declared metatype.
Q_DECLARE_METATYPE(QList<Edit>)

// The macro name prompt: what its field keeps, the keys it refuses, Shift, and what it answers.
class TestQuestionDialog : public QObject
{
    Q_OBJECT

private:
    // Replaced in every init and reset in cleanup, so no case sees an earlier case's text or
    // state.
    std::unique_ptr<QuestionDialog> dialog;

    // Looked up by object name on each call rather than stored, because the dialog is rebuilt for
    // every case.
    QLineEdit* field() const
    {
        return dialog->findChild<QLineEdit*>("lineEdit");
    }
    // Sends only a commit string, as an input method does when it confirms text, without any key
    // event.
    void commit(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(field(), &event);
    }
    // Letters carry Key_A and everything else Key_unknown. The character itself travels only in
    // the event's text, so keyFilter rows differ by text alone.
    void typeKey(const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, text.at(0).isLetter() ? Qt::Key_A : Qt::Key_unknown, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, text);
        QCoreApplication::sendEvent(field(), &press);
        QCoreApplication::sendEvent(field(), &release);
    }
    void apply(const QList<Edit>& edits)
    {
        for (const Edit& edit : edits) {
            switch (edit.kind) {
            case Edit::Type:
                // keyClicks sends one key press and release per character.
                QTest::keyClicks(field(), edit.text);
                break;
            case Edit::Commit:
                for (QChar c : edit.text)
                    commit(QString(c));
                break;
            case Edit::Paste:
                // Going through the clipboard and paste() exercises the field's paste handling
                // rather than its key handling.
                QGuiApplication::clipboard()->setText(edit.text);
                field()->paste();
                break;
            case Edit::CursorLeft:
                QTest::keyClick(field(), Qt::Key_Left);
                break;
            }
        }
    }

private Q_SLOTS:
    void init()
    {
        ResetProcessState();
        ClearLanguageTables();
        dialog = std::make_unique<QuestionDialog>();
        // The field must hold focus from the start, because typed edits go straight to it.
        QVERIFY(DialogProbe::showActive(*dialog));
        QVERIFY(field()->hasFocus());
    }
    void cleanup()
    {
        dialog.reset();
        // Clearing the tables again means the texts prompts appends do not carry into later cases.
        ClearLanguageTables();
    }

    // Blanks at the end are dropped and inner ones kept. The length rows fit a 30-byte UTF-8
    // limit: 31 ASCII letters keep 30, and twelve 3-byte characters keep ten, 10 × 3 = 30. After
    // 29 x's, the 2-byte ü would bring the total to 31, so it and everything after it go.
    void editingRule_data()
    {
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<QString>("kept");
        const QString cjk = QStringLiteral("宏");
        QTest::newRow("typed blank at the end") << QList<Edit>{{Edit::Type, "ab "}} << "ab";
        QTest::newRow("inner blank typed after moving back")
            << QList<Edit>{{Edit::Type, "ab"}, {Edit::CursorLeft, {}}, {Edit::Type, " "}} << "a b";
        QTest::newRow("pasted a b with a trailing blank") << QList<Edit>{{Edit::Paste, "a b "}} << "ab";
        QTest::newRow("31st ASCII character") << QList<Edit>{{Edit::Type, QString(31, 'k')}} << QString(30, 'k');
        QTest::newRow("twelve 3-byte characters from an input method")
            << QList<Edit>{{Edit::Commit, cjk.repeated(12)}} << cjk.repeated(10);
        QTest::newRow("pasted past the limit, never a split character")
            << QList<Edit>{{Edit::Paste, QString(29, 'x') + QStringLiteral("ü!")}} << QString(29, 'x');
        QTest::newRow("pasted marks no key types stay") << QList<Edit>{{Edit::Paste, "a-b=c.d*e"}} << "a-b=c.d*e";
        QTest::newRow("pasted slash goes") << QList<Edit>{{Edit::Paste, "a/b-c"}} << "ab-c";
        QTest::newRow("pasted line break goes") << QList<Edit>{{Edit::Paste, "two\nlines"}} << "twolines";
        QTest::newRow("pasted into a name, slash and tab go")
            << QList<Edit>{{Edit::Type, "ab"}, {Edit::CursorLeft, {}}, {Edit::Paste, "/\t-"}} << "a-b";
    }
    void editingRule()
    {
        QFETCH(QList<Edit>, edits);
        QFETCH(QString, kept);
        apply(edits);
        QCOMPARE(field()->text(), kept);
        // The cursor must sit at the end of the kept text, even after characters were dropped.
        QCOMPARE(field()->cursorPosition(), kept.size());
    }

    // What the prompt answers for a name typed, pasted or committed, then confirmed: never one that names no
    // macro file, so the page makes no macro its own export cannot bring back.
    void confirmedName_data()
    {
        // Marks such as - = . * and + stay when pasted, and so do names like "..." and ".a".
        // Slashes and line breaks are removed, and a name of only "." or ".." answers empty.
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<QString>("entered");
        for (const char* name : {"a-b", "Ctrl+C", "x=y", "a.b", "...", ".a"})
            QTest::addRow("pasted %s", name) << QList<Edit>{{Edit::Paste, name}} << QString(name);
        QTest::newRow("typed a/b") << QList<Edit>{{Edit::Type, "a/b"}} << "ab";
        QTest::newRow("pasted a/b") << QList<Edit>{{Edit::Paste, "a/b"}} << "ab";
        QTest::newRow("pasted a line break") << QList<Edit>{{Edit::Paste, "a\nb"}} << "ab";
        // The key filter eats a typed full stop, so the field stays empty and the answer is empty.
        QTest::newRow("typed .") << QList<Edit>{{Edit::Type, "."}} << "";
        QTest::newRow("pasted .") << QList<Edit>{{Edit::Paste, "."}} << "";
        QTest::newRow("pasted ..") << QList<Edit>{{Edit::Paste, ".."}} << "";
        QTest::newRow("pasted ./") << QList<Edit>{{Edit::Paste, "./"}} << "";
        QTest::newRow("pasted .. and a line break") << QList<Edit>{{Edit::Paste, "..\n"}} << "";
        QTest::newRow(". committed twice") << QList<Edit>{{Edit::Commit, ".."}} << "";
    }
    void confirmedName()
    {
        QFETCH(QList<Edit>, edits);
        QFETCH(QString, entered);
        apply(edits);
        // NewHong is the confirm button. Clicking it must both set EnteredName and hide the
        // dialog.
        QTest::mouseClick(dialog->findChild<QToolButton*>("NewHong"), Qt::LeftButton);
        QCOMPARE(dialog->EnteredName, entered);
        QVERIFY(!dialog->isVisible());
    }

    // Typed ASCII marks and some full-width punctuation are refused. Letters, digits, _, ( and !
    // pass, and so does a typed 】. Every listed mark committed alone by an input method is
    // refused, including 】. Multi-character commits such as "-=", as well as a committed ".",
    // pass.
    void keyFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inputMethod");
        QTest::addColumn<bool>("eaten");
        for (const char* refused : {"-", "=", "[", "]", ";", "'", ",", ".", "/", "`", "\\", "*", "+"})
            QTest::addRow("typed %s", refused) << QString(refused) << false << true;
        // Row names use the first character's code point, since these characters are awkward in
        // test output.
        for (const QString& refused : {QStringLiteral("【"), QStringLiteral("；"), QStringLiteral("’"),
                                       QStringLiteral("，"), QStringLiteral("。")})
            QTest::addRow("typed U+%04X", refused.at(0).unicode()) << refused << false << true;
        for (const char* passes : {"a", "1", "_", "(", "!"})
            QTest::addRow("typed %s passes", passes) << QString(passes) << false << false;
        QTest::newRow("typed 】 passes") << QStringLiteral("】") << false << false;
        for (const QString& refused :
             {QStringLiteral("【"), QStringLiteral("】"), QStringLiteral("-"), QStringLiteral("="), QStringLiteral("、"),
              QStringLiteral("；"), QStringLiteral("’"), QStringLiteral("，"), QStringLiteral("。"), QStringLiteral("/"),
              QStringLiteral("*"), QStringLiteral("·"), QStringLiteral("‘")})
            QTest::addRow("committed U+%04X", refused.at(0).unicode()) << refused << true << true;
        QTest::newRow("committed 宏 passes") << QStringLiteral("宏") << true << false;
        QTest::newRow("committed -= passes as a whole") << QStringLiteral("-=") << true << false;
        QTest::newRow("committed . passes") << QStringLiteral(".") << true << false;
    }
    void keyFilter()
    {
        QFETCH(QString, text);
        QFETCH(bool, inputMethod);
        QFETCH(bool, eaten);
        // Starting from "n" gives both outcomes a known text to compare against: "n" alone when
        // the character is eaten, "n" plus the text when it is kept.
        field()->setText("n");
        if (inputMethod)
            commit(text);
        else
            typeKey(text);
        QCOMPARE(field()->text(), eaten ? QString("n") : "n" + text);
    }

    void shiftLocksTheField()
    {
        // While Shift is held the field must be disabled, so the "x" typed meanwhile never reaches
        // it.
        QTest::keyPress(field(), Qt::Key_Shift);
        QVERIFY(!field()->isEnabled());
        // With the field disabled there may be no focus widget, so the keys fall back to the
        // dialog itself.
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), "x");
        QCOMPARE(field()->text(), QString());
        QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), Qt::Key_Shift);
        QVERIFY(field()->isEnabled());
        // After Shift is released, focus must return to the field so typing continues without a
        // click.
        QVERIFY(field()->hasFocus());
        QTest::keyClicks(field(), "x");
        QCOMPARE(field()->text(), "x");
    }

    void enterAndEscapeLeaveItOpen_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    // Neither Enter nor Escape closes the prompt or records a name; only the buttons answer.
    void enterAndEscapeLeaveItOpen()
    {
        QFETCH(int, key);
        QTest::keyClicks(field(), "name");
        QTest::keyClick(field(), Qt::Key(key));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->EnteredName.isEmpty());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entered");
        QTest::newRow("confirm") << "NewHong" << "mine" << "mine";
        QTest::newRow("confirm with an empty field") << "NewHong" << "" << "";
        QTest::newRow("cancel") << "NewHong_2" << "mine" << "";
        QTest::newRow("close") << "CloseButton" << "mine" << "";
    }
    void answers()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, entered);
        // Presetting "earlier" shows that every button overwrites the answer. Confirm stores the
        // field text, even an empty one, while cancel and close store an empty string.
        dialog->EnteredName = "earlier";
        QTest::keyClicks(field(), typed);
        QTest::mouseClick(dialog->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(dialog->EnteredName, entered);
        QVERIFY(!dialog->isVisible());
    }

    void prompts_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("new macro") << false << "L1 new";
        QTest::newRow("rename") << true << "L1 rename";
    }
    void prompts()
    {
        QFETCH(bool, rename);
        QFETCH(QString, prompt);
        // Two rows of texts, one per language index, so the switch to index 1 can be told apart
        // from index 0.
        QuestionTexts.append({"L0 new", "L0 rename", "L0 ok", "L0 cancel"});
        QuestionTexts.append({"L1 new", "L1 rename", "L1 ok", "L1 cancel"});
        QMetaObject::invokeMethod(dialog.get(), "SlotAllLanguage", Q_ARG(int, 1));
        const QString designer = dialog->findChild<QLabel*>("label")->text();
        // The label keeps its design-time text after the language change until SetQuestionText
        // picks the new or rename prompt. The buttons take their texts at once.
        QCOMPARE(designer, "Please create a macro first"); // a language change leaves the label
        dialog->SetQuestionText(rename);
        QCOMPARE(dialog->findChild<QLabel*>("label")->text(), prompt);
        QCOMPARE(dialog->findChild<QToolButton*>("NewHong")->text(), "L1 ok");
        QCOMPARE(dialog->findChild<QToolButton*>("NewHong_2")->text(), "L1 cancel");
    }

    // The window is fixed at 300×140 and frameless, but does not bypass the window manager. Its
    // pictures come from the WarningDialog folder, and none of them may be missing.
    void frame()
    {
        QCOMPARE(dialog->size(), QSize(300, 140));
        QCOMPARE(dialog->minimumSize(), QSize(300, 140));
        QCOMPARE(dialog->maximumSize(), QSize(300, 140));
        QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(dialog->windowFlags() & Qt::BypassWindowManagerHint));
        QCOMPARE(dialog->PicturePath, ProgramFolder() + "/Picture/WarningDialog/");
        QCOMPARE(DialogProbe::missingPictures(dialog.get()), QStringList{});
        // maxLength stays at the QLineEdit default, so the 30-byte limit the editing rows expect
        // is not enforced through maxLength.
        QCOMPARE(field()->maxLength(), 32767);
        QCOMPARE(field()->alignment(), Qt::AlignCenter);
        QCOMPARE(dialog->findChild<QLabel*>("label")->alignment(), Qt::AlignLeft | Qt::AlignBottom);
    }
};

VVM_TEST_MAIN(TestQuestionDialog)
#include "TestQuestionDialog.moc"
