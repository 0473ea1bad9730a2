/*
 * Collects the slot names of binding warnings raised while a callback runs. It swaps in a
 * capturing handler for the call's duration and puts the earlier handler back afterwards.
 */
#include "BindingWarnings.h"

#include "core/BindingAllowances.h"

namespace
{
    QStringList* captured = nullptr;
    QtMessageHandler passOn = nullptr;

    void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Only messages that yield a non-empty slot are swallowed; every other message goes to the
        // earlier handler.
        const QString slot = BindingAllowances::unboundSlot(message);
        if (!slot.isEmpty() && captured)
            captured->append(slot);
        else if (passOn)
            passOn(type, context, message);
    }
} // namespace

QStringList BindingWarnings::capture(const std::function<void()>& construct)
{
    QStringList found;
    captured = &found;
    passOn = qInstallMessageHandler(captureHandler);
    construct();
    qInstallMessageHandler(passOn);
    // Cleared so that a later message cannot write into the returned local list.
    captured = nullptr;
    return found;
}
