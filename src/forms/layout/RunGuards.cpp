#include "forms/layout/RunGuards.h"

#include "core/state/Globals.h"
#include "forms/layout/LayState.h"

FormZoomGuard::FormZoomGuard(double zoom) : saved_(g.formZoom) { g.formZoom = zoom; }
FormZoomGuard::~FormZoomGuard() { g.formZoom = saved_; }

TextOutGuard::TextOutGuard() : saved_(tavo.textOut) { tavo.textOut = &buffer_; }
TextOutGuard::~TextOutGuard() { tavo.textOut = saved_; }

SuppressOutputGuard::SuppressOutputGuard() : saved_(lay.suppressOutput) { lay.suppressOutput = true; }
SuppressOutputGuard::~SuppressOutputGuard() { lay.suppressOutput = saved_; }

MailTextModeGuard::MailTextModeGuard() : saved_(lay.mailTextMode) { lay.mailTextMode = true; }
MailTextModeGuard::~MailTextModeGuard() { lay.mailTextMode = saved_; }
