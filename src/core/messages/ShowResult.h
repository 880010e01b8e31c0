#pragma once
#include "core/files/IoResult.h"

// Shows what a file operation came to, after it has ended: its protocol lines
// go to the protocol, its messages into boxes (diagnostics only with the
// switch "Master"). Answers the result's code (0 on success).
int showResult(const IoResult& result);
