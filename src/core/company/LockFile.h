#pragma once
#include <QString>

// The lock file "Tavo Data in use" keeps two programs from changing one data
// folder. It is held with flock for as long as the company is open and never
// deleted, so that a program that starts while another quits can never take a
// lock on a file the other still holds.

// Creates the file when missing and takes the lock; answers the descriptor,
// or -1 when another program holds it (or the file cannot be made).
int takeLockFile(const QString& dataFolder);
// Gives the lock back (the file stays).
void releaseLockFile(int fd);

inline const char* lockFileName() { return "Tavo Data in use"; }
