#include "platform/Window.h"

#include "platform/Accessibility.h"
#include "platform/Program.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace ctl {

namespace {
std::vector<Window**>& windowSlots()
{
    static std::vector<Window**> list;
    return list;
}

// Whether the object is the form or one of its own controls. A window that hangs on the form is
// another window, save a popup (a list, a menu), which belongs to the control that opened it. An
// object that is no widget (a shortcut, an action) belongs to the widget it hangs on; a window
// handle hangs on none and passes its input on to its widgets, which are judged then.
bool belongsTo(const QObject* object, const QWidget* form)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (o == form)
            return true;
        if (o->isWidgetType()) {
            const auto* w = static_cast<const QWidget*>(o);
            if (w->isWindow() && w->windowType() != Qt::Popup)
                return false;
        }
    }
    return false;
}
} // namespace

// Swallows the input meant for one window while that window is not enabled. A window that takes no
// input shows no mouse-over state either: its controls under the mouse are told that it left them,
// and told again where it is when the window takes input again. The other windows that it owns (a
// box, a dialog) take their input meanwhile.
class InputBlocker : public QObject
{
public:
    explicit InputBlocker(QWidget* form) : m_form(form), m_mouse(QCursor::pos())
    {
        QList<QWidget*> widgets = form->findChildren<QWidget*>();
        widgets.prepend(form);
        for (QWidget* w : widgets) {
            if (isFormInput(w) && w->underMouse()) {
                m_under.append(w);
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(w, &leave);
            }
        }
        qApp->installEventFilter(this);
    }

    // Input is taken again: the controls under the mouse learn of it.
    void release()
    {
        qApp->removeEventFilter(this);
        if (!m_form)
            return;
        QList<QPointer<QWidget>> under = m_under;
        if (m_moved) {
            under.clear();
            for (QWidget* w = m_form->childAt(m_form->mapFromGlobal(m_mouse)); w && w != m_form; w = w->parentWidget())
                under.prepend(w);
            under.prepend(m_form);
        }
        for (const QPointer<QWidget>& w : under) {
            if (!w || w->underMouse())
                continue;
            const QPointF local = w->mapFromGlobal(QPointF(m_mouse));
            QEnterEvent enter(local, local, QPointF(m_mouse));
            QCoreApplication::sendEvent(w, &enter);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        if (!isFormInput(watched))
            return false;
        if (event->type() == QEvent::MouseMove) {
            m_mouse = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_moved = true;
        }
        event->ignore();
        return true;
    }

private:
    bool isFormInput(const QObject* watched) const { return belongsTo(watched, m_form); }

    QPointer<QWidget> m_form;
    QList<QPointer<QWidget>> m_under; // when input was blocked
    QPoint m_mouse;                   // where the mouse last moved meanwhile
    bool m_moved = false;
};

Window::~Window()
{
    delete m_blocker;
    if (m_form) {
        m_form->removeEventFilter(this);
        delete m_form.data();
    }
}

void Window::Load()
{
    if (m_form)
        return;
    QWidget* form = createForm();
    m_form = form;
    form->installEventFilter(this);
    Form_Load();
}

void Window::Show(bool modal)
{
    Load();
    if (!m_form)
        return;
    if (!modal) {
        // Shown again while it stands: brought to the front and activated.
        if (m_form->isVisible()) {
            m_form->raise();
            m_form->activateWindow();
        }
        m_form->show();
        return;
    }
    m_form->setWindowModality(Qt::ApplicationModal);
    m_form->show();
    QEventLoop loop;
    QPointer<QWidget> form = m_form;
    while (form && form->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (form)
        form->setWindowModality(Qt::NonModal);
}

void Window::Hide()
{
    if (m_form)
        hideForm(m_form);
}

void Window::hideForm(QWidget* form)
{
    // The window hands the activation back to the window it stood over, as a window manager would;
    // without one, nothing would be active.
    QWindow* owner = form->windowHandle() ? form->windowHandle()->transientParent() : nullptr;
    const bool active = form->isActiveWindow();
    form->hide();
    if (active && owner && owner->isVisible())
        owner->requestActivate();
}

void Window::Unload()
{
    if (!m_form || m_unloading)
        return;
    m_unloading = true;
    int cancel = 0;
    Form_Unload(cancel);
    m_unloading = false;
    if (cancel != 0 || !m_form)
        return;
    QWidget* form = m_form;
    m_form = nullptr;
    delete m_blocker;
    m_blocker = nullptr;
    form->removeEventFilter(this);
    hideForm(form);
    controlsDestroyed();
    // Deleted later: the unload may come from an event of the window itself.
    form->deleteLater();
    // With no window left, the program ends.
    const auto& all = windowSlots();
    if (std::none_of(all.begin(), all.end(), [](Window** slot) { return *slot && (*slot)->Loaded(); }))
        Program::end();
}

bool Window::Visible() const
{
    return m_form && m_form->isVisible();
}

bool Window::Enabled() const
{
    return m_form && m_form->isEnabled() && !m_blocker;
}

void Window::setEnabled(bool enabled)
{
    if (!m_form || enabled == !m_blocker)
        return;
    if (enabled) {
        // Input made while the window took none, and not yet delivered (a run that lets no events
        // through), is dropped as it would have been at once. So are the calls of assistive
        // technology: Qt's bus thread queues them as events, also while this pass paints the
        // window and delivers what waited; those are delivered before the window takes input.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (!m_blocker)
            return;
        m_blocker->release();
        delete m_blocker;
        m_blocker = nullptr;
    } else {
        QWidget* focus = QApplication::focusWidget();
        m_focusBeforeRun = focus && (focus == m_form || m_form->isAncestorOf(focus)) ? focus : nullptr;
        m_blocker = new InputBlocker(m_form);
    }
    announceInputState(m_form);
}

bool Window::takesInput(const QObject* control)
{
    for (Window** slot : windowSlots()) {
        const Window* window = *slot;
        if (window && window->m_blocker && belongsTo(control, window->m_form))
            return false;
    }
    return true;
}

void Window::Reactivate()
{
    if (!m_form || !m_form->isVisible())
        return;
    m_form->activateWindow();
    QWidget* focus = m_focusBeforeRun ? m_focusBeforeRun.data() : m_form.data();
    focus->setFocus(Qt::OtherFocusReason);
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::Close) {
        int cancel = 0;
        Form_QueryUnload(cancel, 0);
        if (cancel == 0)
            Unload();
        if (m_form) // the unload was refused
            event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void registerWindowSlot(Window** slot)
{
    windowSlots().push_back(slot);
}

void destroyAllWindows()
{
    for (Window** slot : windowSlots()) {
        delete *slot;
        *slot = nullptr;
    }
    windowSlots().clear();
}

void centerWindow(QWidget* window, QWidget* owner)
{
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void setWindowOwner(QWidget* window, QWidget* owner)
{
    centerWindow(window, owner);
    if (owner && owner->windowHandle()) {
        window->winId();
        window->windowHandle()->setTransientParent(owner->windowHandle());
    }
}

} // namespace ctl
