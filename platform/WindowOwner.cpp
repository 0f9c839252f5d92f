/*
 * Centres a window on its owner and links their native windows as transient child and parent.
 */
#include "platform/WindowOwner.h"

#include "platform/Window.h"

#include <QWindow>

namespace ctl {

void setWindowOwner(QWidget* window, QWidget* owner)
{
    centerWindow(window, owner);
    if (owner && owner->windowHandle()) {
        // Creates the native window if there is none yet, since windowHandle() would return null
        // without it.
        window->winId();
        window->windowHandle()->setTransientParent(owner->windowHandle());
    }
}

} // namespace ctl
