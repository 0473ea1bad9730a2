#include "core/BindingAllowances.h"
#include "tests/support/TestHome.h"

namespace
{
    bool allowedForSomeWindow(const QString& message)
    {
        return BindingAllowances::allowed(BindingAllowances::unboundSlot(message));
    }

    // Built into each GUI test itself, not into a library, so it runs before main without a caller:
    // the strict handler lets pass the binding warnings that some window's allowance names.
    const bool registered = (TestHome::setBindingAllowance(allowedForSomeWindow), true);
} // namespace
