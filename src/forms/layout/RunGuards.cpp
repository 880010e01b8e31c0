/*
 * Ties each guard to the global switch it sets and puts back.
 */
#include "forms/layout/RunGuards.h"

#include "core/state/Globals.h"
#include "forms/layout/LayState.h"

FormZoomGuard::FormZoomGuard(double zoom) : ScopedValue(tavo.formZoom, zoom) {}
// buffer_ is declared before set_, so tavo.textOut is put back before the buffer it pointed to is
// destroyed.
TextOutGuard::TextOutGuard() : set_(tavo.textOut, &buffer_) {}
TextFileOutGuard::TextFileOutGuard(bool csv) : textOnly_(lay.textOnly, true), csv_(lay.csvQuoting, csv) {}
SuppressOutputGuard::SuppressOutputGuard() : ScopedValue(lay.suppressOutput, true) {}
MailTextModeGuard::MailTextModeGuard() : ScopedValue(lay.mailTextMode, true) {}
