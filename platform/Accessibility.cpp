/*
 * Gives Qt's accessibility layer an interface for the program's own controls and for the items of
 * its menus. installAccessibility() registers factory(), which picks an interface by class name;
 * the interface holds no copy of the control's state but reads it at each question. Name, value
 * and state are told at any time, whereas actions and edits first ask Window::takesInput(), so
 * that a form whose window takes no input cannot be worked from outside. In the other direction
 * sendNotice() carries events to Qt and to the listener, and announceInputState() sends them for
 * the controls and menu items of a form.
 */
#include "platform/Accessibility.h"

#include "platform/CommandButton.h"
#include "platform/Intrinsics.h"
#include "platform/Window.h"
#include "platform/XPControls.h"
#include "platform/XPLabel.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QValidator>

namespace ctl {

namespace {

// Whether assistive technology may work the control now: it is enabled, and so is its window.
bool actionable(const QWidget* control)
{
    // isEnabled() alone is not enough: an enabled control may sit in a window that takes no input
    // at the moment.
    return control->isEnabled() && Window::takesInput(control);
}

// A caption without the marks of its access key ("&&" stands for "&").
QString withoutAccessKey(const QString& caption)
{
    // A single "&" is dropped, and of a pair the second is skipped by ++i: "Laden && &Ende"
    // becomes "Laden & Ende". An "&" at the very end is dropped too.
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                text += u'&', ++i;
            continue;
        }
        text += caption[i];
    }
    return text;
}

// The key that Qt derives from the "&" of a caption, as the platform writes it: "&Datei" gives
// Alt+D. A caption without such a mark gives an empty text, which the callers take as no key.
QString accessKeyText(const QString& caption)
{
    return QKeySequence::mnemonic(caption).toString(QKeySequence::NativeText);
}

// A label is plain text or a button depending on isClickable(), which is asked at each call, so
// the role can change while the interface lives. Role, press action and the disabled state go
// together: a label that cannot be clicked is not marked disabled because of its window.
class XPLabelAccessible : public QAccessibleWidget
{
public:
    explicit XPLabelAccessible(XPLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        return label()->isClickable() ? QAccessible::Button : QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (label()->isClickable() && !Window::takesInput(label()))
            s.disabled = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = label()->accessibleName();
            return name.isEmpty() ? label()->Caption() : name;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        if (!Window::takesInput(label()))
            return {};
        QStringList names = QAccessibleWidget::actionNames();
        // Qt expects the action that a user most likely wants at the front.
        if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (!Window::takesInput(label()))
            return;
        if (action == pressAction()) {
            // A press of a label that is disabled or not clickable ends here and is not handed to
            // the base class.
            if (pressable())
                emit label()->Click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because factory() builds this interface just for an object that has XPLabel
    // among its classes; the other interfaces rely on the same.
    XPLabel* label() const { return static_cast<XPLabel*>(widget()); }
    bool pressable() const { return label()->isClickable() && label()->isEnabled(); }
};

// A push button or check box. Pressed or toggled, it is clicked as by the mouse, so that its handler
// runs; nothing happens while its window takes no input.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override
    {
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        QString text;
        if (t == QAccessible::Name) {
            // A name set for accessibility wins; the caption, freed of its "&" marks, stands in
            // when there is none.
            text = button()->accessibleName();
            if (text.isEmpty())
                text = withoutAccessKey(button()->text());
        } else if (t == QAccessible::Accelerator) {
            text = accessKeyText(button()->text());
        }
        // Other kinds of text, and a name or key that came out empty, are left to Qt's own answer.
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        if (const auto* push = qobject_cast<const QPushButton*>(button()))
            s.defaultButton = push->isDefault();
        if (!Window::takesInput(button()))
            s.disabled = true;
        return s;
    }

    QStringList actionNames() const override
    {
        if (!actionable(button()))
            return {};
        return QStringList{button()->isCheckable() ? toggleAction() : pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (!actionable(button()))
            return;
        // Both names are taken whatever the kind of button, since click() also toggles a checkable
        // one.
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        // Without an access key the list stays empty rather than holding an empty text.
        const QString key = accessKeyText(button()->text());
        if ((action == pressAction() || action == toggleAction()) && !key.isEmpty())
            return {key};
        return {};
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A text box: its text is read, and changed as the box itself would take it, only while its window
// takes input; so are the cursor and the selection.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    explicit TextBoxAccessible(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Each cast moves the pointer to the part of the object that holds this interface. The
        // caller gets a void* and cannot adjust it, so a plain this would hand over the wrong
        // part.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        // Only a box that shows its characters gives its text away; with a password echo the
        // question goes to the base class.
        if (t == QAccessible::Value && box()->echoMode() == QLineEdit::Normal)
            return box()->text();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        // A new value takes the same way as replaceText(), so edit() applies its checks to both.
        if (t == QAccessible::Value)
            edit(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = box()->isReadOnly();
        s.editable = !box()->isReadOnly();
        // The text of a read-only box can be selected as well, so this does not depend on
        // isReadOnly().
        s.selectableText = true;
        if (!Window::takesInput(box()))
            s.disabled = true;
        return s;
    }

    QStringList actionNames() const override
    {
        return Window::takesInput(box()) ? QAccessibleWidget::actionNames() : QStringList();
    }

    void doAction(const QString& action) override
    {
        if (Window::takesInput(box()))
            QAccessibleWidget::doAction(action);
    }

    // Reading.
    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive: 2 to 5 asks for mid(2, 3), three characters. An end beyond
        // the text is cut by mid().
        if (startOffset > endOffset || box()->echoMode() != QLineEdit::Normal)
            return {};
        return box()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(box()->text().size()); }
    int cursorPosition() const override { return box()->cursorPosition(); }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so only index 0 can name it; otherwise both
        // offsets stay 0. The end lies just behind the last selected character.
        if (selectionIndex == 0 && box()->hasSelectedText()) {
            *startOffset = box()->selectionStart();
            *endOffset = box()->selectionEnd();
        }
    }
    QRect characterRect(int offset) const override
    {
        // The box answers in its own coordinates, but clients expect those of the screen. An empty
        // rectangle is passed on unmoved, so that it does not look like a place there.
        const QRect r = box()->characterRect(offset);
        return r.isEmpty() ? r : r.translated(box()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        // There is no formatting to tell, so the range is empty and lies at the offset asked for.
        return {};
    }

    // Cursor and selection.
    void setCursorPosition(int position) override
    {
        if (Window::takesInput(box()))
            box()->setCursorPosition(position);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit wants a start and a length: offsets 2 to 5 become start 2 and length 3.
        if (selectionIndex == 0 && Window::takesInput(box()))
            box()->setSelection(startOffset, endOffset - startOffset);
    }
    // Replaces the present selection, since the box holds only one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0 && Window::takesInput(box()))
            box()->deselect();
    }
    // Moving the cursor is what scrolls the box. The start comes last, so that it is in view when
    // the substring is wider than the box; the cursor stays there.
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        setCursorPosition(endIndex);
        setCursorPosition(startIndex);
    }

    // Editing.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    // The range is empty, so nothing is removed; an offset equal to characterCount() appends.
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        // A range that reaches outside the text is refused, not cut to fit.
        if (startOffset < 0 || endOffset < startOffset || endOffset > characterCount())
            return;
        // The change is made in a copy and judged as a whole: in "1200", offsets 1 to 2 with "5"
        // give "1500", and that is what the validator sees.
        edit(box()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    TextBox* box() const { return static_cast<TextBox*>(widget()); }

    // The whole new text, taken as the box's validator lets it.
    void edit(QString text)
    {
        // setText() and replaceText() both end here, so this one test covers every change of the
        // text.
        if (!actionable(box()) || box()->isReadOnly())
            return;
        // QLineEdit::setText() does not hold back a text that the validator rejects, so it is
        // asked first. Intermediate input is refused too, since no typing follows that would
        // complete it. validate() may alter the text it is given, which is why edit() works on its
        // own copy.
        if (const QValidator* validator = box()->validator()) {
            int pos = 0;
            if (validator->validate(text, pos) != QValidator::Acceptable)
                return;
        }
        box()->setText(text);
    }
};

// The drop-down list: its entry is read; its popup is opened or closed only while its window takes input.
class XPComboAccessible : public QAccessibleWidget
{
public:
    explicit XPComboAccessible(XPCombo* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    // The one child is the view inside the popup, reported whether the popup is open or not.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text t) const override
    {
        QString text;
        if (t == QAccessible::Name)
            text = list()->accessibleName();
        // A list without an accessible name is called by its current entry, which is also its
        // value.
        if ((t == QAccessible::Name && text.isEmpty()) || t == QAccessible::Value)
            text = list()->currentText();
        else if (t == QAccessible::Accelerator)
            text = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // doAction() decides by the same test whether to open or close, so the state told and the
        // effect of the action agree.
        s.expanded = list()->view()->isVisible();
        if (!Window::takesInput(list()))
            s.disabled = true;
        return s;
    }

    QStringList actionNames() const override
    {
        if (!actionable(list()))
            return {};
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (!actionable(list()))
            return;
        // Both names do the same: they open a closed popup and close an open one.
        if (action == showMenuAction() || action == pressAction()) {
            if (list()->view()->isVisible())
                list()->hidePopup();
            else
                list()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    XPCombo* list() const { return static_cast<XPCombo*>(widget()); }
};

// The menu bar or menu that shows an action; null for none.
QWidget* menuOf(const QAction* action)
{
    // The first bar or menu found wins, so an action shown in two menus is reported under one of
    // them. Null makes factory() and announceInputState() pass over the action.
    for (QObject* o : action->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(o) || qobject_cast<QMenu*>(o))
            return static_cast<QWidget*>(o);
    }
    return nullptr;
}

// An item of a menu bar or menu: chosen, or its menu opened, only while its window takes input.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuItemAccessible(QAction* action, QWidget* menu) : m_action(action), m_menu(menu) {}

    // The QPointers turn null when the action or its menu is deleted. Methods such as state() and
    // rect() use them unchecked, so this has to be asked first.
    bool isValid() const override { return m_action && m_menu; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->window()->windowHandle() : nullptr; }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu); }
    // The submenu that the item opens is its only child.
    int childCount() const override { return m_action->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && m_action->menu() ? QAccessible::queryAccessibleInterface(m_action->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && m_action->menu() && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* menu = child(0);
        return menu && menu->rect().contains(x, y) ? menu : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return withoutAccessKey(m_action->text());
        if (t == QAccessible::Accelerator) {
            // A shortcut of the action comes before the access key in its caption.
            const QKeySequence key = m_action->shortcut();
            return key.isEmpty() ? accessKeyText(m_action->text()) : key.toString(QKeySequence::NativeText);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QRect r;
        if (auto* bar = qobject_cast<QMenuBar*>(m_menu))
            r = bar->actionGeometry(m_action);
        else if (auto* menu = qobject_cast<QMenu*>(m_menu))
            r = menu->actionGeometry(m_action);
        // actionGeometry() counts from the corner of the bar or menu; clients expect screen
        // coordinates.
        return r.translated(m_menu->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override
    {
        return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // An item of a closed menu is invisible even when its action is not hidden.
        s.invisible = !m_menu->isVisible() || !m_action->isVisible();
        // An action cannot hold the keyboard focus, so the highlighted item counts as the focused
        // one.
        if (auto* bar = qobject_cast<QMenuBar*>(m_menu))
            s.focused = bar->activeAction() == m_action;
        else if (auto* menu = qobject_cast<QMenu*>(m_menu))
            s.focused = menu->activeAction() == m_action;
        // A separator cannot be chosen, so it reads as disabled even if its action is enabled.
        s.disabled = m_action->isSeparator() || !m_action->isEnabled() || !Window::takesInput(m_action);
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        if (m_action->isSeparator() || !actionable())
            return {};
        // An item with a submenu can be opened, another one pressed; doAction() keeps to the same
        // split and ignores the name that does not fit.
        return {m_action->menu() ? showMenuAction() : pressAction()};
    }

    void doAction(const QString& action) override
    {
        if (!actionable())
            return;
        if (action == pressAction() && !m_action->menu()) {
            m_action->trigger();
        } else if (action == showMenuAction() && m_action->menu()) {
            // An open submenu is closed. A closed one opens by making its item the active one of
            // the bar or menu that shows it.
            if (m_action->menu()->isVisible())
                m_action->menu()->hide();
            else if (auto* bar = qobject_cast<QMenuBar*>(m_menu))
                bar->setActiveAction(m_action);
            else if (auto* menu = qobject_cast<QMenu*>(m_menu))
                menu->setActiveAction(m_action);
        }
    }

    // The shortcut or access key is told by text() as the accelerator instead.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool actionable() const { return m_action->isEnabled() && Window::takesInput(m_action); }

    QPointer<QAction> m_action;
    QPointer<QWidget> m_menu;
};

// A progress bar, told as a text and, through the value interface, as numbers from 0 to Max().
// Nothing can be set from outside.
class XPProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit XPProgressAccessible(XPProgress* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        // With Value() 37 and Max() 100 this reads "37 von 100".
        if (t == QAccessible::Value || t == QAccessible::Description)
            return QStringLiteral("%1 von %2").arg(double(bar()->Value())).arg(double(bar()->Max()));
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return double(bar()->Value()); }
    void setCurrentValue(const QVariant&) override {} // read-only
    QVariant maximumValue() const override { return double(bar()->Max()); }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    XPProgress* bar() const { return static_cast<XPProgress*>(widget()); }
};

// A label that is text and nothing more: unlike a clickable XPLabel it offers no press and does
// not follow the input state of its window. Its caption is its name unless an accessible name is
// set.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const Label* l = static_cast<Label*>(widget());
            return l->accessibleName().isEmpty() ? l->Caption() : l->accessibleName();
        }
        return QAccessibleWidget::text(t);
    }
};

// Compares the exact class name, namespace included, without regard to base classes. T needs
// Q_OBJECT: otherwise its staticMetaObject is that of its base, and the wrong name is compared.
template <class T> bool isClass(const QString& className)
{
    return className == QLatin1String(T::staticMetaObject.className());
}

// Qt asks once for each class of the object's hierarchy, most derived first.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object)
        return nullptr;
    if (auto* action = qobject_cast<QAction*>(object)) {
        // A class derived from QAction is passed over under its own name and served when Qt comes
        // to "QAction".
        QWidget* menu = isClass<QAction>(className) ? menuOf(action) : nullptr;
        return menu ? new MenuItemAccessible(action, menu) : nullptr;
    }
    if (!object->isWidgetType())
        return nullptr;
    // className names the object's own class or one of its bases, so a match vouches for the
    // static_cast. A class derived from one of these gets the interface of its base. Qt keeps the
    // returned interface and deletes it.
    if (isClass<XPLabel>(className))
        return new XPLabelAccessible(static_cast<XPLabel*>(object));
    if (isClass<XPButton>(className) || isClass<CheckBox>(className) || isClass<CommandButton>(className))
        return new ButtonAccessible(static_cast<QAbstractButton*>(object));
    if (isClass<TextBox>(className))
        return new TextBoxAccessible(static_cast<TextBox*>(object));
    if (isClass<XPCombo>(className))
        return new XPComboAccessible(static_cast<XPCombo*>(object));
    if (isClass<XPProgress>(className))
        return new XPProgressAccessible(static_cast<XPProgress*>(object));
    if (isClass<Label>(className))
        return new LabelAccessible(static_cast<Label*>(object));
    return nullptr;
}

// Null means that no one but Qt hears the notices.
NoticeListener listener = nullptr;

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

bool accessibilityActive()
{
    // The listener counts too, so that controls which ask here first also send their notices where
    // Qt's accessibility is off.
    return listener || QAccessible::isActive();
}

void sendNotice(QAccessibleEvent& event)
{
    // Both may hear the same event, the listener first. The event belongs to the caller and may
    // lie on its stack, so a listener must not keep the pointer.
    if (listener)
        listener(&event);
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

void setNoticeListener(NoticeListener noticeListener)
{
    listener = noticeListener;
}

void announceInputState(QWidget* form)
{
    // Spares the search through the form's children when no one would hear the result.
    if (!accessibilityActive() || !form)
        return;
    // The event carries the flags that changed, not their new values, so disabled is set for both
    // directions. Whoever hears it reads the value from state(), so the window must have changed
    // over before this is called.
    QAccessible::State changed;
    changed.disabled = true;
    const auto announce = [&changed](QObject* object) {
        QAccessibleStateChangeEvent event(object, changed);
        sendNotice(event);
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // A label that cannot be clicked is left out, as its state does not depend on the window.
        const auto* label = qobject_cast<XPLabel*>(w);
        if ((label && label->isClickable()) || qobject_cast<QAbstractButton*>(w) || qobject_cast<TextBox*>(w) ||
            qobject_cast<XPCombo*>(w))
            announce(w);
    }
    for (QAction* action : form->findChildren<QAction*>()) {
        // An action in no menu has no interface, so there is nothing to announce for it.
        if (menuOf(action))
            announce(action);
    }
}

} // namespace ctl
