#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The placeholder menu of the text editor: the placeholders of the form
// texts by group. Each entry is the placeholder, a tab and what it stands
// for; an entry that starts with "*" is a heading and inserts nothing.
struct PlaceholderGroup {
    QString name;
    QStringList entries;
};
const std::vector<PlaceholderGroup>& placeholderGroups();

// What choosing an entry inserts: the text up to and including its first
// ">" (of the label lines that name three addresses, the first placeholder);
// empty for a heading.
QString placeholderInsertText(const QString& entry);
