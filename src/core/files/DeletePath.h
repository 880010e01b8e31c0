#pragma once
#include "core/files/IoResult.h"

#include <QString>

enum DeleteKind { DeleteFile = 0, DeleteFolder = 1, DeleteEither = 2 };

// Deletes a file (kind 0), a folder with its contents (kind 1) or either.
// Fails (-1) without a message when nothing is there; the wrong kind of object
// is left and the failure says so; a deletion that fails says why. A symbolic
// link counts as a file: only the link goes, never what it points to.
// Paths named by records or peers are confined first (ConfinedPaths.h).
IoResult deletePath(const QString& path, int kind);
