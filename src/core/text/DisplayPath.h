#pragma once
#include <QString>

// A path as messages show it: without the mount folder of a volume other than
// the system disk ("/Volumes/", "/media/<user>/", "/run/media/<user>/").
QString displayPath(const QString& path);
