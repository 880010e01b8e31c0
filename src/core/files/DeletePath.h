#pragma once
#include <QString>

enum DeleteKind { DeleteFile = 0, DeleteFolder = 1, DeleteEither = 2 };

// Deletes a file (kind 0), a folder with its contents (kind 1) or either.
// -1 without a message when nothing is there; the wrong kind of object is shown
// and left; -1 when the deletion fails. A symbolic link counts as a file: only
// the link goes, never what it points to.
// Paths named by records or peers are confined first (ConfinedPaths.h).
int deletePath(const QString& path, int kind);
