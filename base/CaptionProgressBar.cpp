// SPDX-License-Identifier: MIT
#include "base/CaptionProgressBar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace {

// What assistive technologies read from the bar: its name, its caption as
// the value's text ("Processing: " and the file) and its position as the
// value.
class AccessibleCaptionBar final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // The interface wraps the bar under the ProgressBar role; it is made only by the factory
    // below, one for each bar that assistive technologies ask about.
    explicit AccessibleCaptionBar(CaptionProgressBar* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    // Hands out the value interface, so that assistive technologies can read the position and
    // range; every other interface comes from QAccessibleWidget.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // The value's text is the caption, not QProgressBar's percent text, so a screen reader
        // reads the same words the bar shows.
        if (t == QAccessible::Value)
            return bar()->caption();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant&) override { } // the bar shows, it is not set by the user
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    CaptionProgressBar* bar() const { return static_cast<CaptionProgressBar*>(widget()); }
};

// The factory answers only for widgets whose class name is CaptionProgressBar; nullptr leaves any
// other object to Qt's other factories.
QAccessibleInterface* accessibleCaptionBar(const QString& className, QObject* object)
{
    if (className == QLatin1String("CaptionProgressBar") && object && object->isWidgetType())
        return new AccessibleCaptionBar(static_cast<CaptionProgressBar*>(object));
    return nullptr;
}

} // namespace

CaptionProgressBar::CaptionProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    // The static's initializer runs once per process, so the factory is installed with the first
    // bar however many bars are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleCaptionBar);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void CaptionProgressBar::setCaption(const QString& caption)
{
    m_caption = caption;
    // The repaint shows the new caption at once, and the value-change event tells assistive
    // technologies to read the new text.
    update();
    QAccessibleValueChangeEvent event(this, caption);
    QAccessible::updateAccessibility(&event);
}
