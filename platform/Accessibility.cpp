#include "platform/Accessibility.h"

#include "platform/Intrinsics.h"
#include "platform/XPControls.h"
#include "platform/XPLabel.h"

#include <QAccessibleWidget>

namespace ctl {

namespace {

class XPLabelAccessible : public QAccessibleWidget
{
public:
    explicit XPLabelAccessible(XPLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        return label()->isClickable() ? QAccessible::Button : QAccessible::StaticText;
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
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            if (pressable())
                emit label()->Click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    XPLabel* label() const { return static_cast<XPLabel*>(widget()); }
    bool pressable() const { return label()->isClickable() && label()->isEnabled(); }
};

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

// Qt asks once for each class of the object's hierarchy, most derived first.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(XPLabel::staticMetaObject.className()))
        return new XPLabelAccessible(static_cast<XPLabel*>(object));
    if (className == QLatin1String(XPProgress::staticMetaObject.className()))
        return new XPProgressAccessible(static_cast<XPProgress*>(object));
    if (className == QLatin1String(Label::staticMetaObject.className()))
        return new LabelAccessible(static_cast<Label*>(object));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

} // namespace ctl
