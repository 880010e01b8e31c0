#pragma once
#include <functional>

class QObject;

// What a control does when chosen; `sender` is the popup, menu item or toolbar item.
using UiAction = std::function<void(QObject* sender)>;
