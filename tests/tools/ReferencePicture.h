#pragma once
// A receipt picture against a reference picture kept in tests/tools/reference/, which
// RECEIPT_UPDATE_REFERENCES=1 writes anew after a deliberate change.

#include "ReceiptRenderer.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace referencepicture {

inline QImage ImageOf(const printersim::ReceiptPicture &picture)
{
    return QImage(picture.dots.data(), picture.width, picture.height, picture.width, QImage::Format_Grayscale8);
}

// Whether this run writes the references instead of comparing with them.
inline bool Writing()
{
    return std::getenv("RECEIPT_UPDATE_REFERENCES") != nullptr;
}

inline bool Write(const printersim::ReceiptPicture &picture, const std::string &path)
{
    return ImageOf(picture).save(QString::fromStdString(path));
}

// Dot for dot as ink or paper: text is drawn without smoothing, so the dots match; a few (one in
// a thousand) may differ with another FreeType.
inline ::testing::AssertionResult Matches(const printersim::ReceiptPicture &picture, const std::string &path)
{
    const QImage actual = ImageOf(picture);
    const QImage expected = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_Grayscale8);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no reference " << path;
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "the picture is " << actual.width() << "x" << actual.height()
                                             << ", the reference " << expected.width() << "x" << expected.height();
    long long differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x)
            differing += (actual.pixelColor(x, y).value() < 128) != (expected.pixelColor(x, y).value() < 128);
    }
    if (differing > static_cast<long long>(actual.width()) * actual.height() / 1000)
        return ::testing::AssertionFailure() << differing << " dots differ from " << path;
    return ::testing::AssertionSuccess();
}

} // namespace referencepicture
