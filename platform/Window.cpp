#include "platform/Window.h"

#include "platform/Program.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace ctl {

namespace {
std::vector<Window**>& windowSlots()
{
    static std::vector<Window**> list;
    return list;
}
} // namespace

// Swallows the input meant for one window while that window is not enabled.
class InputBlocker : public QObject
{
public:
    explicit InputBlocker(QWidget* form) : m_form(form) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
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
        for (QObject* o = watched; o; o = o->parent()) {
            if (o == m_form) {
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QWidget* m_form;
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
        m_form->hide();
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
    form->hide();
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
        delete m_blocker;
        m_blocker = nullptr;
    } else {
        m_blocker = new InputBlocker(m_form);
    }
}

void Window::Reactivate()
{
    if (!m_form || !m_form->isVisible())
        return;
    m_form->activateWindow();
    m_form->setFocus(Qt::OtherFocusReason);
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

} // namespace ctl
