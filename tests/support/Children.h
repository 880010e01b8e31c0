#pragma once
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

// A widget of a window by its object name, as tests reach a window's
// controls (the windows keep them to themselves); the test fails without it.
template <class W>
W* childNamed(const QObject& window, const char* name)
{
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
