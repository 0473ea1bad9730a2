#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "settings/FormSetting.h"
#include "tests/support/HubLog.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

// What the host and the selection page rely on of the settings page: its language chooser, the
// company texts by language, and the version labels the tile click empties.
class TestFormSetting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FormSetting> page;
    std::unique_ptr<HubLog> hubEvents;

    template <typename T> T* child(const char* name)
    {
        return DialogProbe::child<T>(page.get(), QString::fromLatin1(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        LanguageLoader().LoadLanguageFiles();
        NetTexts = {{"Maker", "MakerCn", "https://maker.example/cn", "https://maker.example/en"}};
        page = std::make_unique<FormSetting>(nullptr);
        hubEvents = std::make_unique<HubLog>(QStringList{"AllLanguage", "LanguageSameA"});
    }
    void cleanupTestCase()
    {
        page.reset();
    }
    void init()
    {
        ResetProcessState();
        hubEvents->clear();
    }

    void languageChoice_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("English") << 0;
        QTest::newRow("Traditional Chinese") << 2;
    }
    void languageChoice()
    {
        QFETCH(int, index);
        CurrentLanguage = 5;
        emit child<QComboBox>("comboBox")->activated(index);
        QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), QString::number(index));
        QCOMPARE(CurrentLanguage.load(), index);
        QCOMPARE(hubEvents->entries(),
                 (QStringList{QString("AllLanguage(%1)").arg(index), QString("LanguageSameA(%1)").arg(index)}));
        CurrentLanguage = 0;
        emit PostMsg::Instance()->SigAllLanguage(0);
    }

    void otherListFollowsWithoutAnotherChange()
    {
        child<QComboBox>("comboBox")->setCurrentIndex(-1);
        emit PostMsg::Instance()->SigLanguageSameB(0);
        QCOMPARE(child<QComboBox>("comboBox")->currentIndex(), 0);
        QVERIFY(hubEvents->entries().isEmpty());
    }

    void companyTextsByLanguage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("link");
        QTest::newRow("English") << 0 << "Maker"
                                 << "https://maker.example/en";
        QTest::newRow("Simplified Chinese") << 1 << "MakerCn"
                                            << "https://maker.example/cn";
        QTest::newRow("Traditional Chinese") << 2 << "MakerCn"
                                             << "https://maker.example/cn";
        QTest::newRow("Korean") << 3 << "Maker"
                                << "https://maker.example/en";
    }
    void companyTextsByLanguage()
    {
        QFETCH(int, index);
        QFETCH(QString, maker);
        QFETCH(QString, link);
        emit PostMsg::Instance()->SigAllLanguage(index);
        QCOMPARE(child<QPushButton>("pushButton_4")->text(), maker);
        QCOMPARE(child<QPushButton>("pushButton_3")->text(), link);
        emit PostMsg::Instance()->SigAllLanguage(0);
    }

    void versionLabels_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("tile click empties them") << 6 << true;
        QTest::newRow("wait dialog's step leaves them") << 4 << false;
        QTest::newRow("version event leaves them") << 0 << false;
    }
    void versionLabels()
    {
        QFETCH(int, index);
        QFETCH(bool, emptied);
        emit PostMsg::Instance()->SigLabelTextB("v1.5", "false");
        child<QLabel>("label_7")->setText("v2.0");
        QCOMPARE(child<QLabel>("label_5")->text(), QString("v1.5"));
        emit PostMsg::Instance()->SigSetver(index);
        QCOMPARE(child<QLabel>("label_5")->text().isEmpty(), emptied);
        QCOMPARE(child<QLabel>("label_7")->text().isEmpty(), emptied);
    }
};

VVM_TEST_MAIN(TestFormSetting)
#include "TestFormSetting.moc"
