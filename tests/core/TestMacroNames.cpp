/*
 * Checks FitMacroName, which turns text typed or pasted into the macro name prompt into a name
 * whose UTF-8 form fits in MacroNameBytes bytes. Each data row pairs an edited string with the
 * exact string kept. The test function also checks the byte limit and that the result holds only
 * whole characters. The rows show the order of steps: characters that name no file are removed
 * first, blanks go when the text ends in one, and the byte limit is applied last.
 */
#include "core/MacroNames.h"
#include "tests/support/TestMain.h"

// The name prompt keeps what a device macro block's 30-byte name field can hold, in UTF-8.
class TestMacroNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitMacroName_data()
    {
        const QString cjk = QStringLiteral("宏"); // three bytes
        const QString emoji = QStringLiteral("\U0001F600"); // four bytes, two UTF-16 units
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("kept");
        // A trailing blank removes every blank, not only the trailing one, even when it ends
        // pasted text. Without a trailing blank, inner and leading blanks stay.
        QTest::newRow("trailing blank drops every blank") << "ab " << "ab";
        QTest::newRow("inner blank stays") << "a b" << "a b";
        QTest::newRow("pasted text ending in a blank") << "a b " << "ab";
        QTest::newRow("leading blank stays without a trailing one") << " ab" << " ab";
        QTest::newRow("only blanks") << "   " << "";
        QTest::newRow("30 ASCII characters") << QString(30, 'x') << QString(30, 'x');
        QTest::newRow("31 ASCII characters leave 30") << QString(31, 'x') << QString(30, 'x');
        // Ten 3-byte characters make exactly 30 bytes and stay; twelve make 36, so the last two
        // go.
        QTest::newRow("ten 3-byte characters") << cjk.repeated(10) << cjk.repeated(10);
        QTest::newRow("twelve 3-byte characters leave 10") << cjk.repeated(12) << cjk.repeated(10);
        // 29 letters plus the 2-byte é make 31 bytes, so é goes whole rather than being cut in
        // half.
        QTest::newRow("a 2-byte character over the limit goes whole")
            << QString(29, 'x') + QStringLiteral("é") << QString(29, 'x');
        QTest::newRow("a 3-byte character that would end at byte 31 goes whole")
            << QString(28, 'x') + cjk << QString(28, 'x');
        // 27 letters plus the 4-byte emoji make 31 bytes; both UTF-16 units go together, leaving
        // no lone half.
        QTest::newRow("a surrogate pair is never split")
            << QString(27, 'x') + emoji << QString(27, 'x');
        QTest::newRow("a surrogate pair that fits stays") << QString(26, 'x') + emoji << QString(26, 'x') + emoji;
        // The text is 15 + 1 + 15 + 1 = 32 bytes, but with both blanks removed the 30 letters fit,
        // so nothing is cut.
        QTest::newRow("blanks dropped before the limit counts")
            << QString(15, 'x') + " " + QString(15, 'y') + " " << QString(15, 'x') + QString(15, 'y');
        // What a paste brings that names no file goes; the marks a paste may bring stay.
        QTest::newRow("pasted slashes go") << "/a/b/" << "ab";
        QTest::newRow("pasted line break and tab go") << "two\nlines\tand\r" << "twolinesand";
        QTest::newRow("pasted DEL and a C1 control go") << QStringLiteral("a\u007Fb\u0085") << "ab";
        QTest::newRow("pasted marks no key types stay") << "Ctrl+C x=y a.b-1" << "Ctrl+C x=y a.b-1";
        QTest::newRow("a line break before a trailing blank") << "a b\n " << "ab";
        // The 15 slashes are removed before the bytes are counted, so all 30 letters fit.
        QTest::newRow("slashes count no bytes") << QString(15, '/') + QString(30, 'x') << QString(30, 'x');
    }
    void fitMacroName()
    {
        QFETCH(QString, edited);
        QFETCH(QString, kept);
        const QString fitted = FitMacroName(edited);
        QCOMPARE(fitted, kept);
        QVERIFY(fitted.toUtf8().size() <= MacroNameBytes);
        // A lone surrogate does not come back unchanged from toUtf8 and fromUtf8, so equality
        // shows only whole characters remain.
        QCOMPARE(QString::fromUtf8(fitted.toUtf8()), fitted); // whole characters only
    }
};

VVM_TEST_GUILESS_MAIN(TestMacroNames)
#include "TestMacroNames.moc"
