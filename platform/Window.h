#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ctl {

class InputBlocker;

// A window of the program: one instance, created on first use, whose public members outlive an
// unload. Its controls are built anew at each load and deleted at unload; the unload handler runs
// on every unload, whether by code, by the close box or at shut-down.
class Window : public QObject
{
    Q_OBJECT
public:
    ~Window() override;

    bool Loaded() const { return m_form != nullptr; }
    void Load();
    // Loads first; a window already shown comes to the front and is activated. Modal shows run a
    // local event loop until the window is hidden.
    void Show(bool modal = false);
    void Hide();
    void Unload();
    bool Visible() const;
    // A window that is not enabled takes no input (clicks, keys, shortcuts, its close box) but keeps
    // its look: its controls keep their own enabled state, as on the platform the layouts come from.
    // Input made meanwhile is dropped, also what is still waiting to be delivered when it is enabled.
    // The other windows that it owns (a box or a dialog shown over it) take their own input meanwhile.
    bool Enabled() const;
    void setEnabled(bool enabled);
    // Whether a control, menu item or popup may be acted on, also by assistive technology: not while
    // the window it belongs to takes no input.
    static bool takesInput(const QObject* control);
    // Brings the window to the front and gives the keyboard focus back to the control that had it
    // when the window was last disabled (the window itself when none of its controls had it).
    virtual void Reactivate();
    QWidget* form() const { return m_form; }

protected:
    Window() = default;
    // Builds the top-level widget with all its controls and returns it.
    virtual QWidget* createForm() = 0;
    // The controls are gone: forget every pointer to them.
    virtual void controlsDestroyed() = 0;
    virtual void Form_Load() {}
    virtual void Form_Unload(int& Cancel) { (void)Cancel; }
    // Asked before the close box (or the system's close) unloads the window; UnloadMode 0 is the close box.
    virtual void Form_QueryUnload(int& Cancel, int UnloadMode) { (void)Cancel, (void)UnloadMode; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void hideForm(QWidget* form);
    QPointer<QWidget> m_form;
    InputBlocker* m_blocker = nullptr;
    QPointer<QWidget> m_focusBeforeRun;
    bool m_unloading = false;
};

// Registers an instance so that tests can start from fresh windows.
void registerWindowSlot(Window** slot);
// Deletes every window instance without running handlers; the next use creates them anew.
void destroyAllWindows();

template <class T> T& windowInstance()
{
    static T* instance = nullptr;
    if (!instance) {
        instance = new T;
        registerWindowSlot(reinterpret_cast<Window**>(&instance));
    }
    return *instance;
}

// Places a top-level widget at the centre of another widget, or of its screen without one.
void centerWindow(QWidget* window, QWidget* owner = nullptr);

// Gives a top-level window its owner: centred on it and kept above it, out of the taskbar.
void setWindowOwner(QWidget* window, QWidget* owner);

} // namespace ctl
