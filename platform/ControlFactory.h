#pragma once
// Builds the widget for one template control, placed in pixels and tagged with its number.

#include "DialogTemplate.h"
#include "DialogUnits.h"

class QWidget;

QWidget *CreateTemplateControl(const DialogControl &control, BaseUnits base, QWidget *parent);

// The number a template gave the widget; 0 for a widget that is not a template control.
int ControlIdOf(const QWidget *widget);
