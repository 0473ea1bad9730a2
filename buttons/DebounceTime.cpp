#include "DebounceTime.h"
#include "ui_DebounceTime.h"

#include "common/ComboPopupStyle.h"
#include "common/LessThree.h"
#include "common/ModalRunner.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/RecordFields.h"

#include <QListView>

namespace
{
    constexpr int EntryCount = RecordFields::DebounceEntries;
    // Values up to this one are short enough to warrant the notice.
    constexpr int ShortestWithoutNotice = 8;
} // namespace

DebounceTime::DebounceTime(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DebounceTime>())
{
    ui->setupUi(this);
    m_pictureFolder = WindowLook::pictureFolder(QStringLiteral("Buttoninterface"));
    const CatalogueOption option = Catalogue::load().option();
    ui->Debunce->setStyleSheet(WindowLook::comboBoxSheet(m_pictureFolder, option.comboxTextColor,
                                                         option.comboxSelectColor, option.comboxBackGroundColor));
    auto* view = new QListView(nullptr); // the combo takes it over
    view->setStyleSheet(WindowLook::comboListSheet(option.comboxSelectColor));
    ui->Debunce->setView(view);
    ComboPopupStyle::limitRows(*ui->Debunce, 5);
}

DebounceTime::~DebounceTime() = default;

void DebounceTime::SetDebounceIndex(int index)
{
    if (index < 0 || index >= ui->Debunce->count()) {
        // A value the list has no entry for: show none, and let the change handler send nothing.
        ui->Debunce->setCurrentIndex(-1);
        return;
    }
    ui->Debunce->setCurrentIndex(index);
}

void DebounceTime::SetDebounceItemText(int index, QString text)
{
    ui->Debunce->setItemText(index, QString::number(index) + text);
}

void DebounceTime::on_Debunce_currentIndexChanged(int index)
{
    if (!UiMaySend)
        return;
    // No entry current (-1) would write 0xFF as the device's value.
    if (index < 0 || index >= EntryCount)
        return;
    SetDebounceTime(index);
    if (index >= ShortestWithoutNotice || ButtonFilling)
        return;
    LessThree notice(nullptr);
    ModalRunner::exec(notice, this, QPoint(-409, -202));
}
