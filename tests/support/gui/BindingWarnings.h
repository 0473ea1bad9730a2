#pragma once

#include <QStringList>

#include <functional>

// What Qt says while a window connects its slots by name.
namespace BindingWarnings
{
    // The slots of every "No matching signal for <slot>" warning printed while construct runs, in order;
    // those warnings are kept from the handlers below, every other message passes on.
    QStringList capture(const std::function<void()>& construct);
} // namespace BindingWarnings
