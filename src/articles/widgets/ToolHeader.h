#pragma once
#include <QLabel>
#include <QVBoxLayout>

// The bold line at the top of the article tools' dialogs that says what they work on.
inline QLabel* addToolHeader(QVBoxLayout* body)
{
    auto* header = new QLabel;
    header->setObjectName(QStringLiteral("headerTxt"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    body->addWidget(header);
    return header;
}
