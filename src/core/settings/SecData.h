#pragma once
#include "core/values/Values.h"

// The security settings of the current company, decoded from the "SecData"
// entry of the settings file. Never stored or logged in the clear.
extern Dict secData;

// What a company without a security entry starts with.
Dict defaultSecData();
