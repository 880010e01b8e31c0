/*
 * Shows modal messages and questions through the prompter, handing each text to the protocol
 * before anything appears. Two replaceable hooks, kept in function-local statics, let a window
 * redraw itself before a box and let the application decide how the program ends. checkDataInUse
 * builds on both parts: it asks through askBox and runs the end hook when the user chooses to
 * quit.
 */
#include "core/messages/MessageBoxes.h"

#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/app/VersionText.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>
#include <vector>

namespace {
std::function<void()>& redrawHook()
{
    static std::function<void()> h;
    return h;
}
std::function<void()>& endHook()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void setRedrawBeforeBox(std::function<void()> redraw) { redrawHook() = std::move(redraw); }
void setEndProgramWithoutSaving(std::function<void()> end) { endHook() = std::move(end); }

void endProgramWithoutSaving()
{
    if (endHook()) {
        endHook()();
        return;
    }
    // QCoreApplication::exit only asks the event loop to leave, so this call returns and
    // checkDataInUse still answers Quit to its caller.
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

QString boxText(const QString& text)
{
    // "|A||B" becomes "A", an empty line and "B": only the very first bar vanishes.
    QString t = text.startsWith(QLatin1Char('|')) ? text.mid(1) : text;
    t.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return t;
}

void errBox(const QString& text)
{
    // The protocol line comes first, so that a message dropped below is not lost.
    logMessage(fmt(QStringLiteral("Err-Box: %@"), text));
    prompter().beep();
    // A nested message ends here, after its protocol line and the beep, so that error boxes do not
    // pile up.
    if (g.errBoxOpen) return;
    if (redrawHook()) redrawHook()();
    g.errBoxOpen = 1;
    prompter().message(versionTitle(), boxText(text), Prompter::Style::Critical);
    g.errBoxOpen = 0;
}

BoxAnswer askBox(const QString& text, const QString& first, const QString& middle, const QString& last,
                 BoxAnswer defaultAnswer)
{
    logMessage(fmt(QStringLiteral("Ask-Box: %@"), text));
    if (redrawHook()) redrawHook()();
    // Display order: last, first (Escape), then middle; an empty title leaves its place out.
    QStringList buttons;
    // Runs parallel to buttons, so that the index the prompter answers can be turned back into a
    // place.
    std::vector<BoxAnswer> places;
    for (auto [title, place] : {std::pair{last, BoxAnswer::Last}, std::pair{first, BoxAnswer::First},
                                std::pair{middle, BoxAnswer::Middle}}) {
        // The last button stays even with an empty title, so index 0 exists in every question.
        // With an empty middle the places are Last and First, and Escape is index 1.
        if (title.isEmpty() && place != BoxAnswer::Last) continue;
        buttons.append(title);
        places.push_back(place);
    }
    // Without a first button Escape takes the middle one, the one that does nothing.
    int escape = places.size() > 1 ? 1 : 0;
    // A default whose place is left out falls back to the last button.
    const auto named = std::find(places.begin(), places.end(), defaultAnswer);
    const int returnIndex = named == places.end() ? 0 : int(named - places.begin());
    int chosen = prompter().ask(g.progName, boxText(text), buttons, returnIndex, escape, Prompter::Style::Warning);
    // An index outside the buttons counts as Escape.
    return chosen >= 0 && chosen < int(places.size()) ? places[size_t(chosen)] : places[size_t(escape)];
}

DataInUseAnswer checkDataInUse()
{
    if (tavo.lockFd >= 0 || companyState().noWrite) return DataInUseAnswer::NotInUse;
    BoxAnswer answer = askBox(QStringLiteral("Daten können nicht geändert werden,| da sie bereits in Bearbeitung sind.||"
                                       "Programm mit „Beenden ohne Speichern“ verlassen"),
                        QStringLiteral("Beenden"), QString(), QStringLiteral("Weiter"));
    if (answer == BoxAnswer::Last) return DataInUseAnswer::GoOn;
    // Set before the program is told to end, so that the end hook already finds the company
    // read-only.
    companyState().readOnly = 1;
    endProgramWithoutSaving();
    return DataInUseAnswer::Quit;
}
