#pragma once
// Writes a picture as an 8-bit RGBA PNG whose rows use only the None, Sub and Up filters. Those
// undo with one addition per byte; the Average and Paeth filters that a general encoder picks
// make the launcher's large pictures several times slower to decode at start-up.

#include <QImage>
#include <QString>

bool WriteFastPng(const QImage &image, const QString &path);
