#pragma once
#include <QFormLayout>
#include <QHBoxLayout>
#include <QString>
#include <QWidget>

#include <initializer_list>

// The small layout pieces the settings panel's tabs are built of.
namespace preflayout {

// The widget under the object name the tests and the settings table know it by.
template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A form with right-aligned labels whose fields take the width.
inline QFormLayout* form(QWidget* parent)
{
    auto* f = new QFormLayout(parent);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setLabelAlignment(Qt::AlignRight);
    return f;
}

// Widgets side by side, the rest of the line left empty.
inline QWidget* row(std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets) l->addWidget(x);
    l->addStretch(1);
    return w;
}

} // namespace preflayout
