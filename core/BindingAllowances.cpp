#include "BindingAllowances.h"

#include <QLatin1String>

#include <cstdio>

namespace
{
    struct Allowance
    {
        const char* window;
        QStringList unbound;
    };

    const QList<Allowance>& allowances()
    {
        static const QList<Allowance> table{
            {"Buttoninterface",
             {"on_MultiMedia_clicked()", "on_RightKey_2_clicked()", "on_LeftKey_clicked()", "on_Advance_clicked()",
              "on_Back_clicked()", "on_DPI_clicked()", "on_checkBox_clicked()", "on_pushButton_clicked()"}},
            {"Dialog", {"on_MouseB_clicked()", "on_MouseC_clicked()"}},
            // The picture and XML tools and the link slot have no widgets of their names.
            {"DialogChange",
             {"on_pushButton_clicked()", "on_pushButton_2_clicked()", "on_pushButton_3_clicked()",
              "on_pushButton_4_clicked()", "on_pushButton_5_clicked()", "on_pushButton_6_clicked()",
              "on_pushButton_7_clicked()", "on_pushButton_8_clicked()", "on_pushButton_9_clicked()",
              "on_pushButton_10_clicked()", "on_label_linkHovered(QString)"}},
            {"DialogMain", {"on_pushButton_clicked()"}},
            // The firmware update calls these two itself; the other two have no widget at all.
            {"FormSetting",
             {"on_Receive_clicked()", "on_Mouse_clicked()", "on_toolButton_4_clicked()", "on_pushButton_5_clicked()"}},
            // The idle-time frame is named frameClose, so its slot finds no object of its own name.
            {"LampLight", {"on_StopCloseTime_activated(int)"}},
            {"Macro", {"on_InsertEvent_released()", "on_pushButton_clicked()"}},
            // The switch frames and the lift-off frame write their own options; no widget carries these names.
            {"Sensor",
             {"on_RippeControl_clicked(bool)", "on_StraightLine_clicked(bool)", "on_MotionSync_clicked(bool)",
              "on_pushButton_clicked()", "on_pushButton_2_clicked()"}},
            // The check-box layout of the DPI light keeps the list's slot and has no list.
            {"SensorEffectB", {"on_Model_currentIndexChanged(int)"}},
        };
        return table;
    }

    const QLatin1String warningStart("QMetaObject::connectSlotsByName: No matching signal for ");

    QtMessageHandler passOn = nullptr;

    void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && BindingAllowances::allowed(BindingAllowances::unboundSlot(message)))
            return;
        if (passOn)
            passOn(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
} // namespace

QStringList BindingAllowances::forWindow(const QString& className)
{
    for (const Allowance& allowance : allowances()) {
        if (className == QLatin1String(allowance.window))
            return allowance.unbound;
    }
    return {};
}

QString BindingAllowances::unboundSlot(const QString& message)
{
    if (!message.startsWith(warningStart) || message.size() == warningStart.size())
        return {};
    return message.mid(warningStart.size());
}

bool BindingAllowances::allowed(const QString& slot)
{
    if (slot.isEmpty())
        return false;
    for (const Allowance& allowance : allowances()) {
        if (allowance.unbound.contains(slot))
            return true;
    }
    return false;
}

QtMessageHandler BindingAllowances::installFilter()
{
    const QtMessageHandler before = qInstallMessageHandler(filterMessage);
    if (before != filterMessage)
        passOn = before;
    return before;
}
