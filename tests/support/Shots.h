#pragma once
#include <QDir>
#include <QImage>
#include <QString>

// Keeps a window's picture in the test's own folder; a developer who wants to
// look at it names a folder of their choosing in TAVOLIN_TEST_SHOTS.
inline bool saveShot(const QImage& shot, const QString& testFolder, const QString& name)
{
    bool ok = shot.save(QDir(testFolder).filePath(name));
    QString wanted = qEnvironmentVariable("TAVOLIN_TEST_SHOTS");
    if (!wanted.isEmpty()) shot.save(QDir(wanted).filePath(name));
    return ok;
}
