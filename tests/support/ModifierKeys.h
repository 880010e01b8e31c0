#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// The modifier keys held from now on, as the application object records them
// from an input event (for the programs of the windows, which run under it).
inline void holdModifiers(Qt::KeyboardModifiers modifiers)
{
    QWidget target;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, modifiers);
    QApplication::sendEvent(&target, &release);
}

// The Option key (Alt) held, or no key.
inline void holdOption(bool held) { holdModifiers(held ? Qt::AltModifier : Qt::NoModifier); }
