#pragma once
// The whole value model in one include.
#include "core/values/Array.h"
#include "core/values/Dict.h"
#include "core/values/IndexSet.h"
#include "core/values/RichText.h"
#include "core/values/Value.h"
