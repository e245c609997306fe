#pragma once
// Builds the widget for one template control, placed in pixels and tagged with its number.

#include "DialogTemplate.h"
#include "DialogUnits.h"

#include <QString>

class QWidget;

namespace platform {

// `module` is the template's: a static icon's text is the number of one of its icons. A caption
// is translated in `context` (the template's), and shown as written without one.
QWidget *CreateTemplateControl(const DialogControl &control, BaseUnits base, const char *module, QWidget *parent,
                               const char *context = nullptr);

// The number a template gave the widget; 0 for a widget that is not a template control.
int ControlIdOf(const QWidget *widget);

// A control's text, whatever its kind: a button's caption, a label's or edit box's text, the
// link's markup, the IP address as "a.b.c.d"; any other widget's window title.
QString ControlText(const QWidget *widget);
void SetControlText(QWidget *widget, const QString &text);

} // namespace platform
