#pragma once
#include "core/settings/PrefPanelSettings.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <span>
#include <vector>

class QLineEdit;
class QWidget;

// The controls of the settings panel that show one setting each, found by
// their object names in a window (check boxes, line edits, pop-ups). Loading
// shows every setting and remembers what each control showed; storing takes
// only the settings whose control the user changed, so that what a field
// cannot show exactly is never rewritten.
class PrefBoundFields {
public:
    PrefBoundFields(QWidget* window, std::span<const SettingBinding> bindings);

    // Gives the line edits the kind of input they take (once the controls exist).
    void prepare();
    void load();
    void store();
    // Whether the control shows something else than it was loaded with.
    bool changed(const QString& control) const;
    // The first enabled field whose number lies outside its setting's range
    // gets its message and the focus; false then.
    bool acceptRanges();

private:
    struct Bound {
        const SettingBinding* binding;
        QWidget* control;
        QVariant shown;
    };
    static QVariant stateOf(const Bound& b);
    std::vector<Bound> bound_;
};

// ---- Shared by the panel's own fields
// The whole number a field holds (0 when empty).
int64_t fieldWhole(const QLineEdit* field);
// A field whose value the setting cannot take gets the message, is brought
// into view on its tab and gets the focus with its text selected.
void refuseField(QLineEdit* field, const QString& message);
// "„70000“ liegt nicht zwischen 1 und 65535.|Bitte geben Sie im Feld „TCP-Port“ …"
QString outOfRangeMessage(const QLineEdit* field, const QString& name, const QString& lowest,
                          const QString& highest);
