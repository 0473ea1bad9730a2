#include "common/ContainReset.h"
#include "common/DeleteConfirm.h"
#include "common/ExeIsRun.h"
#include "common/GroupMaxThree.h"
#include "common/InportFail.h"
#include "common/KeyNumberLimit.h"
#include "common/LeftButtonOnly.h"
#include "common/LessThree.h"
#include "common/MakeMacro.h"
#include "common/MouseOffLine.h"
#include "common/Progress.h"
#include "common/QuestiondialogB.h"
#include "common/RePair.h"
#include "common/SameMacro.h"
#include "common/UpDateWarning.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "platform/ScreenDpi.h"
#include "tests/support/DataHome.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <memory>

// Every notice shows the whole of every text it can be given, in every shipped language: its message fits the
// label, lines broken between words and a path where it must be, and the label lies inside the notice.
class TestNoticeTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wholeTextShown_data();
    void wholeTextShown();

private:
    std::unique_ptr<DataHome> m_home;
};

namespace
{
    using Make = std::function<std::unique_ptr<QDialog>()>;

    struct Case
    {
        const char* name;
        Make make;
    };

    template <typename T> Make plain()
    {
        return [] { return std::make_unique<T>(); };
    }

    template <typename T> Make with(std::function<void(T&)> setText)
    {
        return [setText] {
            auto dialog = std::make_unique<T>();
            setText(*dialog);
            return dialog;
        };
    }

    // A deep per-user folder: the paths its notices name are long and hold no space, and one of its folders is
    // wider than a notice's line with no place to break a line at.
    const QString DeepHome = QStringLiteral("/home/user-with-a-long-name/Documents/settings-of-several-programs/"
                                            "kept_for_later_on_another_disk_of_the_household/.local/share");

    QString userPath(const QString& file)
    {
        return AppDataFolder() + QLatin1Char('/') + file;
    }

    QVector<Case> cases(int language)
    {
        const auto macroPath = [] { return userPath(QStringLiteral("usersetting/MacroPage/a-macro-of-mine.ini")); };
        const auto notFollowed = [macroPath] {
            return QStringLiteral("%1 is a link to no file of this user; it is not followed").arg(macroPath());
        };
        return {
            {"QuestiondialogB", plain<QuestiondialogB>()},
            {"MouseOffLine, offline",
             [] {
                 OfflineNoticeIndex = 0;
                 return std::make_unique<MouseOffLine>();
             }},
            {"MouseOffLine, timeout",
             [] {
                 OfflineNoticeIndex = 1;
                 return std::make_unique<MouseOffLine>();
             }},
            {"LeftButtonOnly", plain<LeftButtonOnly>()},
            {"MakeMacro", plain<MakeMacro>()},
            {"SameMacro", plain<SameMacro>()},
            {"GroupMaxThree", plain<GroupMaxThree>()},
            {"KeyNumberLimit", plain<KeyNumberLimit>()},
            {"InportFail, unreadable",
             [] {
                 ImportResult = 1;
                 return std::make_unique<InportFail>();
             }},
            {"InportFail, other model",
             [] {
                 ImportResult = 2;
                 return std::make_unique<InportFail>();
             }},
            {"LessThree", plain<LessThree>()},
            {"ContainReset", plain<ContainReset>()},
            {"ContainReset, newest firmware", with<ContainReset>([language](ContainReset& dialog) {
                 dialog.SetText(LanguageText(DialogChangeTexts, language, 8, QStringLiteral("-")));
             })},
            {"RePair", plain<RePair>()},
            {"DeleteConfirm", plain<DeleteConfirm>()},
            {"UpDateWarning, kept macros", with<UpDateWarning>([language](UpDateWarning& dialog) {
                 dialog.SetWarningText(LanguageText(ButtoninterfaceTexts, language, 53, QStringLiteral("%1"))
                                           .arg(QStringLiteral("a-macro-of-mine-1, another-macro-of-mine-1")));
             })},
            {"UpDateWarning, autostart", with<UpDateWarning>([language](UpDateWarning& dialog) {
                 dialog.SetWarningText(LanguageText(FormSettingTexts, language, 44, QStringLiteral("-")));
             })},
            {"ExeIsRun", plain<ExeIsRun>()},
            {"ExeIsRun, select first", with<ExeIsRun>([](ExeIsRun& dialog) { dialog.SetSelectFirstText(); })},
            {"ExeIsRun, stop first", with<ExeIsRun>([](ExeIsRun& dialog) { dialog.SetStopFirstText(); })},
            {"ExeIsRun, not kept", with<ExeIsRun>([](ExeIsRun& dialog) { dialog.SetNotKeptText(); })},
            {"ExeIsRun, save failed", with<ExeIsRun>([](ExeIsRun& dialog) {
                 dialog.SetSaveFailText(QStringLiteral("No space left on device"));
             })},
            {"ExeIsRun, rename failed",
             with<ExeIsRun>([notFollowed](ExeIsRun& dialog) { dialog.SetRenameFailText(notFollowed()); })},
            {"ExeIsRun, create failed", with<ExeIsRun>([](ExeIsRun& dialog) {
                 dialog.SetCreateFailText(QStringLiteral("Read-only file system"));
             })},
            {"ExeIsRun, delete failed",
             with<ExeIsRun>([notFollowed](ExeIsRun& dialog) { dialog.SetDeleteFailText(notFollowed()); })},
            {"ExeIsRun, set aside", with<ExeIsRun>([](ExeIsRun& dialog) {
                 dialog.SetSetAsideText(userPath(QStringLiteral("Macro.ini.damaged-20261216-045500")));
             })},
            {"ExeIsRun, values left out", with<ExeIsRun>([](ExeIsRun& dialog) {
                 dialog.SetLeftOutText(userPath(QStringLiteral("registry.ini.damaged-20261216-045500")));
             })},
            {"Progress, under way", with<Progress>([](Progress& dialog) { dialog.SlotProgress(57, 0); })},
            {"Progress, failed", with<Progress>([](Progress& dialog) { dialog.SlotProgress(30, 1); })},
            {"Progress, succeeded", with<Progress>([](Progress& dialog) { dialog.SlotProgress(57, 2); })},
        };
    }

    // The height the text takes at width when lines break between words, and within a word only where one
    // is wider than the line; false when a line is wider all the same.
    bool neededHeight(const QLabel& label, qreal width, qreal& height)
    {
        QString text = label.text();
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, label.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        height = 0;
        bool fits = true;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
            fits = fits && line.naturalTextWidth() <= width;
        }
        layout.endLayout();
        return fits;
    }
    // How much of image is covered, in pixels: each pixel counts as far as it is opaque (a glyph's edge in part), so
    // where the glyphs fall between pixels does not matter.
    qreal inkOf(const QImage& image)
    {
        const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
        qreal ink = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                ink += qAlpha(row[x]) / 255.0;
        }
        return ink;
    }

    // What the label paints of itself, on nothing.
    QImage painted(QLabel& label)
    {
        QImage image(label.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // The label's text as Qt's own label draws it on no more lines than its own line breaks make, in the label's
    // font and colours: every character of it.
    QImage wholeText(const QLabel& label)
    {
        QLabel whole;
        whole.setFont(label.font());
        whole.setPalette(label.palette());
        whole.setTextFormat(Qt::PlainText);
        whole.setText(label.text());
        whole.resize(whole.sizeHint());
        return painted(whole);
    }
} // namespace

void TestNoticeTexts::initTestCase()
{
    ClearLanguageTables();
    LanguageLoader().LoadLanguageFiles();
    QVERIFY(!LanguageText(MouseOffLineTexts, 0, 1, {}).isEmpty());
}

void TestNoticeTexts::init()
{
    ResetProcessState();
    setLogicalDpiXOverride(96);
    m_home = std::make_unique<DataHome>(DeepHome);
}

void TestNoticeTexts::cleanup()
{
    m_home.reset();
    MacroIni::Instance()->RemoveKey("Language", "Language");
}

void TestNoticeTexts::wholeTextShown_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("index");
    for (int language = 0; language < 6; ++language) {
        const QVector<Case> all = cases(language);
        for (int index = 0; index < all.size(); ++index)
            QTest::addRow("%s, language %d", all.at(index).name, language) << language << index;
    }
}

void TestNoticeTexts::wholeTextShown()
{
    QFETCH(int, language);
    QFETCH(int, index);
    CurrentLanguage = language;
    // The second-instance notice reads the saved language itself.
    MacroIni::Instance()->SetValue("Language", "Language", QString::number(language));
    const std::unique_ptr<QDialog> notice = cases(language).at(index).make();
    notice->show();
    QVERIFY(QTest::qWaitForWindowExposed(notice.get()));

    const auto* label = DialogProbe::child<QLabel>(notice.get(), "label");
    QVERIFY(!label->text().isEmpty());
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    // What shows of the label: the part inside the notice and its picture (some forms draw it a pixel wider).
    const QRect placed(label->mapTo(notice.get(), QPoint(0, 0)), label->size());
    const auto* background = qobject_cast<const QFrame*>(label->parentWidget());
    QVERIFY(background);
    const QRect shown = placed.intersected(notice->rect())
                            .intersected(QRect(background->mapTo(notice.get(), QPoint(0, 0)), background->size()));
    const QMargins margins = label->contentsMargins();
    qreal height = 0;
    QVERIFY2(neededHeight(*label, shown.width() - margins.left() - margins.right(), height), qPrintable(label->text()));
    QVERIFY2(height <= shown.height() - margins.top() - margins.bottom(),
             qPrintable(QStringLiteral("%1 of %2 px shown: %3").arg(shown.height()).arg(height).arg(label->text())));

    // Every button lies inside the notice, and none covers the message.
    for (const QWidget* other : label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == label || other->isHidden())
            continue;
        const QRect place(other->mapTo(notice.get(), QPoint(0, 0)), other->size());
        QVERIFY2(notice->rect().contains(place), qPrintable(other->objectName()));
        if (other->objectName() != QLatin1String("CloseButton"))
            QVERIFY2(!place.intersects(placed), qPrintable(other->objectName()));
    }
    QVERIFY(notice->screen()->availableGeometry().contains(notice->frameGeometry()));

    // What is drawn: the ink of the whole text, none of it cut off at the label's edge (a folder's name with no
    // place to break at), none of it drawn twice. The same glyphs cover the same area wherever they stand.
    auto* shownLabel = DialogProbe::child<QLabel>(notice.get(), "label");
    const qreal drawn = inkOf(painted(*shownLabel));
    const qreal whole = inkOf(wholeText(*shownLabel));
    QVERIFY2(whole > 0 && std::abs(drawn - whole) <= whole * 0.01,
             qPrintable(QStringLiteral("%1 of %2 pixels of ink drawn: %3").arg(drawn).arg(whole).arg(label->text())));
}

VVM_TEST_MAIN(TestNoticeTexts)
#include "TestNoticeTexts.moc"
