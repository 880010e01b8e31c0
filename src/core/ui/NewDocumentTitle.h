#pragma once
#include <QString>
#include <cstdint>

// The title of the menu item that makes a new document, by the kind new
// documents start with (setting "StartStatus"); another value keeps `current`.
QString newRechnungItemTitle(int64_t startStatus, const QString& current);
