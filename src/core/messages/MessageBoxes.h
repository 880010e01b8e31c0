#pragma once
#include <QString>
#include <functional>

// A modal message. While one is open a further message only reaches the protocol.
void errBox(const QString& text);
// The button of a question that was chosen, by its place.
enum class BoxAnswer { First, Middle, Last };
// A modal question with up to three buttons; an empty middle leaves its place out.
// The first button answers Escape; Return answers the default, the last unless
// named otherwise. A question whose last button destroys or discards names the
// safe one (First) as the default, so that Return alone cannot do the damage.
BoxAnswer askBox(const QString& text, const QString& first, const QString& middle, const QString& last,
                 BoxAnswer defaultAnswer = BoxAnswer::Last);

// Whether the current company's data are in use by another program, and what
// the user said then: go on without saving, or quit (the program is ending
// without saving, companyState().readOnly is set).
enum class DataInUseAnswer { NotInUse, GoOn, Quit };
DataInUseAnswer checkDataInUse();

// The message text as shown: one leading "|" dropped, every other "|" a line break.
QString boxText(const QString& text);

// Called before a box is shown while a window rebuilds its display (the
// document window registers its redraw for that time).
void setRedrawBeforeBox(std::function<void()> redraw);
// How the program ends without saving (the application installs its own).
void setEndProgramWithoutSaving(std::function<void()> end);
void endProgramWithoutSaving();
