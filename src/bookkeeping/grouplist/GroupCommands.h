#pragma once
#include "framework/store/Link.h"

#include <QColor>
#include <QString>
#include <vector>

class Books;

// The commands of the account-groups list on groups by index, each marking what it changed.

// A new empty group with its Link; its index, or -1.
int newGroup(Books& books);

// The accounts not deleted that belong to the group.
int accountsInGroup(const Books& books, int group);
// The box of a group that still holds accounts.
QString groupDeleteRefusal(const QString& name, int accounts);
// Soft-deletes the groups (in table order) that hold no account; each of the
// others keeps its place and gets the box. The number deleted.
int deleteGroups(Books& books, std::vector<int> indices);

// "Color" of every group (removed for an invalid colour).
void setGroupsColor(Books& books, const std::vector<int>& indices, const QColor& color);
// "Inaktiv" on every group.
void setGroupsInaktiv(Books& books, const std::vector<int>& indices);
// Marks the groups changed, so that they go out to the other machines again.
void markGroupsChanged(Books& books, const std::vector<int>& indices);

// Moves the dragged groups, in their order, before the group with the Link
// `before` (0: to the end). Refused (false, with the box) unless the list is
// sorted by position, for only that order is the user's.
bool reorderGroups(Books& books, const std::vector<Link>& dragged, Link before);

// The first group in table order that is marked and not deleted: its accounts
// (not deleted) become the only marked ones of the chart. The group's index, or
// -1 when none is marked (the marks then stay).
int markAccountsOfMarkedGroup(Books& books);
