/*
 * Checks how LanguageLoader fills the language tables from an English file and Net.xml, and how
 * LanguageText reads a table. loader writes both files into a temporary directory and loads that
 * directory. It then dumps every section's rows as "name[row]=text|text" lines, so each row's
 * texts and their order fit in one string. The rows pin down the loader's rules: the root element
 * of each file, case-sensitive names, a row that ends at one particular element, rows that build
 * on each other, and what remains after malformed input. The last two tests load the shipped files
 * and a very large section.
 */
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

class TestLanguageTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loader_data();
    void loader();
    void languageText_data();
    void languageText();
    void shippedFilesGiveOneFullRowPerTable();
    void longSectionLoadsWhole();

private:
    // Lists rows in the order of LanguageSections, not the order of the file, so groupKey can come
    // before LessThree.
    static QStringList dump();
};

namespace
{
    // A default QString is null, unlike "", and writeFile leaves the file unwritten when it gets
    // one.
    const QString missing; // a null text: the file is not written

    // The English file's root is Total, and profile() builds Net.xml's Profile root; the
    // wrong-root rows swap them.
    QString total(const QString& body)
    {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Total>") + body
               + QStringLiteral("</Total>\n");
    }

    QString profile(const QString& body)
    {
        return QStringLiteral("<?xml version=\"1.0\"?><Profile>") + body + QStringLiteral("</Profile>");
    }

    const QString netSection =
        QStringLiteral("<English><CompanyName>N</CompanyName><CompanyNameCn>C</CompanyNameCn>"
                       "<CompanyWebcn>w1</CompanyWebcn><CompanyWeben>w2</CompanyWeben></English>");
    // This is how dump prints netSection: one English row holding the four company texts.
    const QString netRow = QStringLiteral("English[0]=N|C|w1|w2");

    void writeFile(const QString& path, const QString& text)
    {
        if (text.isNull())
            return;
        // A failed QVERIFY returns only from writeFile; the test is marked failed and the calling
        // test function goes on.
        QVERIFY(TestFiles::write(path, text.toUtf8()));
    }
} // namespace

void TestLanguageTables::init()
{
    ResetProcessState();
    // The tables are global, so they are cleared before each test to keep rows from piling up
    // across loads.
    ClearLanguageTables();
}

QStringList TestLanguageTables::dump()
{
    QStringList lines;
    // section.table points at the section's table; each row prints as its texts joined by '|'.
    for (const LanguageSection& section : LanguageSections()) {
        for (int k = 0; k < section.table->size(); ++k)
            lines << QStringLiteral("%1[%2]=%3").arg(section.name).arg(k).arg(section.table->at(k).join('|'));
    }
    return lines;
}

void TestLanguageTables::loader_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QStringList>("tables");

    // In DialogMain the Exit element ends a row.
    const QString dialogMain = QStringLiteral("<DialogMain><MainForm>Main</MainForm><Exit>Quit</Exit></DialogMain>");

    QTest::newRow("one occurrence each") << total(dialogMain) << profile(netSection)
                                         << QStringList{"DialogMain[0]=Main|Quit", netRow};
    // A second occurrence of a section adds row 1, which serves language 1.
    QTest::newRow("section twice gives language 1")
        << total(dialogMain + "<DialogMain><MainForm>Haupt</MainForm><Exit>Ende</Exit></DialogMain>") << missing
        << QStringList{"DialogMain[0]=Main|Quit", "DialogMain[1]=Haupt|Ende"};
    QTest::newRow("row-closing element missing: next occurrence takes the row")
        << total("<DialogMain><MainForm>lost</MainForm></DialogMain>" + dialogMain) << missing
        << QStringList{"DialogMain[0]=Main|Quit"};
    // Texts are not cleared when a row ends, so the second row holds a|b|c|d.
    QTest::newRow("row-closing element twice: second row is cumulative")
        << total("<DialogMain><MainForm>a</MainForm><Exit>b</Exit><MainForm>c</MainForm><Exit>d</Exit></DialogMain>")
        << missing << QStringList{"DialogMain[0]=a|b", "DialogMain[1]=a|b|c|d"};
    // Texts are collected in file order, not by element name; "late" comes after the row's end and
    // belongs to no row.
    QTest::newRow("file order, texts after the row-closing element lost")
        << total("<DialogMain><Exit>first</Exit><MainForm>late</MainForm></DialogMain>") << missing
        << QStringList{"DialogMain[0]=first"};
    QTest::newRow("empty element is an empty text")
        << total("<DialogMain><MainForm/><Exit>x</Exit></DialogMain>") << missing << QStringList{"DialogMain[0]=|x"};
    // Blanks are kept, while entities and CDATA are decoded.
    QTest::newRow("blanks and line breaks kept, CR LF read as LF")
        << total("<DialogMain><MainForm>  two\r\nlines </MainForm><Exit>&lt;&amp;<![CDATA[<c>]]></Exit></DialogMain>")
        << missing << QStringList{"DialogMain[0]=  two\nlines |<&<c>"};
    // An unknown section or element is skipped together with everything inside it, even a known
    // section or a row-ending Exit, and comments are ignored.
    QTest::newRow("unknown section and element skipped with their content")
        << total("<Nope><DialogMain><MainForm>x</MainForm><Exit>y</Exit></DialogMain></Nope>"
                 "<DialogMain><Extra><Exit>no</Exit></Extra><MainForm>a</MainForm><!-- c --><Exit>b</Exit>"
                 "</DialogMain><LessThree><label>l</label></LessThree>")
        << missing << QStringList{"DialogMain[0]=a|b", "LessThree[0]=l"};
    QTest::newRow("section inside a section is skipped")
        << total("<RePair><DeleteConfirm><label>d</label></DeleteConfirm><label>r</label></RePair>") << missing
        << QStringList{"RePair[0]=r"};
    // GroupKey and Label differ from groupKey and label, so only the k text counts.
    QTest::newRow("names compare with their letter case")
        << total("<GroupKey><label>g</label></GroupKey><groupKey><Label>x</Label><label>k</label></groupKey>")
        << missing << QStringList{"groupKey[0]=k"};
    // Net.xml is read even when the English root is wrong, but not when the English file is
    // missing.
    QTest::newRow("wrong root in the English file: Net.xml still read")
        << QStringLiteral("<Labels>") + dialogMain + QStringLiteral("</Labels>") << profile(netSection)
        << QStringList{netRow};
    QTest::newRow("wrong root in Net.xml adds nothing from it")
        << total(dialogMain) << total(netSection) << QStringList{"DialogMain[0]=Main|Quit"};
    QTest::newRow("English file missing: Net.xml not read") << missing << profile(netSection) << QStringList{};
    // The English section's row from the English file takes row 0, and Net.xml's takes row 1.
    QTest::newRow("English section under Total comes ahead of Net.xml's")
        << total("<English><CompanyName>a</CompanyName><CompanyNameCn>b</CompanyNameCn><CompanyWebcn>c</CompanyWebcn>"
                 "<CompanyWeben>d</CompanyWeben></English>")
        << profile(netSection) << QStringList{"English[0]=a|b|c|d", "English[1]=N|C|w1|w2"};
    QTest::newRow("Net.xml may add rows to any section")
        << total(
               "<Question><label>a</label><label_2>b</label_2><NewHong>c</NewHong><NewHong_2>d</NewHong_2></Question>")
        << profile("<Question><NewHong_2>only</NewHong_2></Question>" + netSection)
        << QStringList{"Question[0]=a|b|c|d", "Question[1]=only", netRow};
    // An element inside the row-ending text stops the English file: the text before it becomes the
    // row, later sections are lost, and Net.xml is still read.
    QTest::newRow("element inside the row-closing text: partial text, row kept, rest of file lost")
        << total("<LessThree><label>before</label></LessThree><groupKey><label>part<b>x</b></label></groupKey>"
                 "<RePair><label>never</label></RePair>")
        << profile(netSection) << QStringList{"groupKey[0]=part", "LessThree[0]=before", netRow};
    QTest::newRow("element inside another text: row dropped")
        << total("<DialogMain><MainForm>part<b/></MainForm><Exit>e</Exit></DialogMain>") << missing << QStringList{};
    QTest::newRow("file ends early: rows stored before remain")
        << QStringLiteral("<Total><RePair><label>r</label></RePair><DialogMain><MainForm>m</MainForm>")
        << profile(netSection) << QStringList{"RePair[0]=r", netRow};
    // The text before a mismatched end tag is kept as a row, and what follows is lost.
    QTest::newRow("mismatched end tag in the row-closing text: text up to the fault kept")
        << QStringLiteral("<Total><RePair><label>r</label></RePair><DeleteConfirm><label>d</lab></DeleteConfirm>"
                          "<LessThree><label>l</label></LessThree></Total>")
        << missing << QStringList{"RePair[0]=r", "DeleteConfirm[0]=d"};
    QTest::newRow("not well-formed between sections: rows before the fault remain")
        << QStringLiteral("<Total><RePair><label>r</label></RePair></Wrong><LessThree><label>l</label></LessThree>")
        << profile(netSection) << QStringList{"RePair[0]=r", netRow};
}

void TestLanguageTables::loader()
{
    QFETCH(QString, english);
    QFETCH(QString, net);
    QFETCH(QStringList, tables);

    QTemporaryDir dir;
    writeFile(dir.filePath("0-English.xml"), english);
    writeFile(dir.filePath("Net.xml"), net);
    // LoadLanguageFiles is given the directory to read from.
    LanguageLoader().LoadLanguageFiles(dir.path());
    QCOMPARE(dump(), tables);
}

void TestLanguageTables::languageText_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");

    // The arguments are table, index, position and fallback. An index without a row falls back to
    // row 0. A missing position or an empty table returns the fallback.
    QTest::newRow("row of the index") << 2 << 1 << 1 << "r1p1";
    QTest::newRow("index without a row serves row 0") << 1 << 3 << 0 << "r0p0";
    QTest::newRow("negative index serves row 0") << 2 << -1 << 1 << "r0p1";
    QTest::newRow("empty table keeps the text") << 0 << 0 << 0 << "designer";
    QTest::newRow("short row keeps the text") << 2 << 1 << 2 << "designer";
    QTest::newRow("negative position keeps the text") << 1 << 0 << -1 << "designer";
}

void TestLanguageTables::languageText()
{
    QFETCH(int, rows);
    QFETCH(int, index);
    QFETCH(int, position);
    QFETCH(QString, text);

    LanguageTable table;
    for (int r = 0; r < rows; ++r)
        table << QStringList{QStringLiteral("r%1p0").arg(r), QStringLiteral("r%1p1").arg(r)};
    QCOMPARE(LanguageText(table, index, position, QStringLiteral("designer")), text);
}

void TestLanguageTables::shippedFilesGiveOneFullRowPerTable()
{
    // This is how many texts each of the 32 shipped sections holds in its single row.
    const QHash<QString, int> lengths{
        {"DialogMain", 2}, {"DialogChange", 9}, {"UpDataParam", 2},  {"Buttoninterface", 54}, {"groupKey", 1},
        {"FireKey", 3},    {"Macro", 25},       {"Question", 4},     {"AddKey", 1},           {"AddDelayTime", 1},
        {"Sensor", 27},    {"FormSetting", 45}, {"Match", 6},        {"AutoRepair", 13},      {"Progress", 3},
        {"NewVer", 2},     {"Light", 29},       {"ScreenInfo", 21},  {"QuestionB", 1},        {"MouseOffLine", 2},
        {"ButtonOnly", 1}, {"MakeMacro", 1},    {"SameMacro", 1},    {"MaxThree", 1},         {"Limit", 1},
        {"InportFail", 2}, {"LessThree", 1},    {"ContainReset", 1}, {"RePair", 1},           {"DeleteConfirm", 1},
        {"EXEIsRun", 4},   {"English", 4},
    };
    LanguageLoader().LoadLanguageFiles();
    QCOMPARE(LanguageSections().size(), lengths.size());
    for (const LanguageSection& section : LanguageSections()) {
        QVERIFY2(lengths.contains(section.name), qPrintable(section.name));
        QCOMPARE(section.table->size(), 1);
        QCOMPARE(section.table->at(0).size(), lengths.value(section.name));
        for (const QString& text : section.table->at(0))
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(section.name));
    }
    // NetTexts row 0, text 3, is the fourth English text, which is CompanyWeben in netSection's
    // order.
    QVERIFY(NetTexts.at(0).at(3).startsWith(QLatin1String("https://")));
}

// A 280 KB section whose closing element comes again and again: every row is the growing list up to
// its closing text. Stored as copies this took gigabytes; the rows share their texts instead.
void TestLanguageTables::longSectionLoadsWhole()
{
    QString body = QStringLiteral("<groupKey>");
    int texts = 0;
    // Each label ends a groupKey row, so row k holds t0 to tk.
    while (body.size() < 280 * 1024)
        body += QStringLiteral("<label>t%1</label>").arg(texts++);
    body += QStringLiteral("</groupKey><LessThree><label>after</label></LessThree>");
    QTemporaryDir dir;
    writeFile(dir.filePath("0-English.xml"), total(body));
    LanguageLoader().LoadLanguageFiles(dir.path());

    // With rows of k+1 texts, 10000 rows already mean n(n+1)/2 = 50,005,000 text slots if each row
    // held its own list.
    QVERIFY(texts > 10000);
    QCOMPARE(groupKeyTexts.size(), texts);
    for (int k : {0, 1, texts / 2, texts - 1}) {
        // rowSize and text read single texts, while at(2) builds the full list of row 2.
        QCOMPARE(groupKeyTexts.rowSize(k), k + 1);
        QCOMPARE(groupKeyTexts.text(k, 0), QStringLiteral("t0"));
        QCOMPARE(groupKeyTexts.text(k, k), QStringLiteral("t%1").arg(k));
    }
    QCOMPARE(groupKeyTexts.at(2), (QStringList{"t0", "t1", "t2"}));
    QCOMPARE(LanguageText(groupKeyTexts, texts - 1, texts - 1, {}), QStringLiteral("t%1").arg(texts - 1));
    // Row 3 has four texts, so position 4 gets the fallback.
    QCOMPARE(LanguageText(groupKeyTexts, 3, 4, QStringLiteral("kept")), QStringLiteral("kept"));
    // The section after the large one still loads.
    QCOMPARE(LessThreeTexts.size(), 1);
    QCOMPARE(LessThreeTexts.text(0, 0), QStringLiteral("after"));
}

VVM_TEST_GUILESS_MAIN(TestLanguageTables)
#include "TestLanguageTables.moc"
