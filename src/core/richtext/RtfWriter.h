#pragma once
#include "core/values/RichText.h"

#include <QByteArray>

// Writes a rich text as RTF in the form programs on the Mac write it
// ("\cocoartf" header, Windows-1252 with "\uN" for other characters). Every
// attribute the reader keeps is written, so reading the result gives the same
// text; a run without a font is written in Helvetica 12.
QByteArray writeRtf(const RichText& text);
