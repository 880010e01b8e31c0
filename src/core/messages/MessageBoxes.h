#pragma once
#include <QString>
#include <functional>

// A modal message. While one is open a further message only reaches the protocol.
void errBox(const QString& text);
// A modal question with up to three buttons; an empty middle leaves its place out.
// Answers 1 for first, 2 for middle, and for last 3 when there is a middle, else 2.
// The last button answers Return, the first Escape.
int askBox(const QString& text, const QString& first, const QString& middle, const QString& last);
// Whether the current company's data are in use by another program; asks then,
// and "Beenden" ends the program without saving.
bool checkDataInUse();

// The message text as shown: one leading "|" dropped, every other "|" a line break.
QString boxText(const QString& text);

// Called before a box is shown while a window rebuilds its display (the
// document window registers its redraw for that time).
void setRedrawBeforeBox(std::function<void()> redraw);
// How the program ends without saving (the application installs its own).
void setEndProgramWithoutSaving(std::function<void()> end);
void endProgramWithoutSaving();
