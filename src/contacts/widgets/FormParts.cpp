#include "contacts/widgets/FormParts.h"

#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QWidget>

QLineEdit* formField(QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    f->setMinimumWidth(60);
    return f;
}

QWidget* formRow(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto s = stretches.begin();
    bool grows = false;
    for (QWidget* x : widgets) {
        const int stretch = s != stretches.end() ? *s++ : 0;
        grows = grows || stretch > 0;
        h->addWidget(x, stretch);
    }
    if (!grows) h->addStretch(1);
    return w;
}

QFormLayout* formLayout(QWidget* owner)
{
    auto* f = new QFormLayout(owner);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setVerticalSpacing(4);
    f->setHorizontalSpacing(6);
    return f;
}

void takeText(Dict& d, Key k, const QString& text, bool lineBreaks)
{
    const QString stored = lineBreaks ? lineBreaksToBars(text) : text;
    if (dicString(d, k) != stored) dicSetString(d, k, stored);
}

void takeLong(Dict& d, Key k, int64_t v)
{
    if (dicLong(d, k) != v) dicSetLong(d, k, v);
}

void takeBool(Dict& d, Key k, bool v)
{
    if (dicBool(d, k) != v) dicSetBool(d, k, v);
}

void takeRichText(Dict& d, Key k, const RichText& text)
{
    if (text == dicAttributedString(d, k)) return;
    if (text.isEmpty()) d.remove(k);
    else d.set(k, Value(text));
}

void takeRemindTime(Dict& d, Key k, const std::optional<QDateTime>& shown)
{
    if (!shown) {
        d.remove(k);
        return;
    }
    const Value* v = d.find(k);
    const bool same = v && v->isDate() && dateTimeOfDate(v->toDate()).toSecsSinceEpoch() / 60 == shown->toSecsSinceEpoch() / 60;
    if (!same) dicSetDate(d, k, dateOfDateTime(*shown));
}

void selectTag(QComboBox* popup, int64_t tag)
{
    const int i = popup->findData(QVariant::fromValue(qlonglong(tag)));
    popup->setCurrentIndex(i >= 0 ? i : 0);
}

int64_t tagOf(const QComboBox* popup) { return popup->currentData().toLongLong(); }
