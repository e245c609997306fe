/*
 * Checks that Korean can be read on screen and that standard message box buttons follow the system
 * language. The glyph test draws syllables into images and compares them pairwise. The button
 * tests force a language, install the translations and read the texts from a newly built box.
 * Translators hang on the application object and the forced language is global, so the fixture
 * clears both after each test.
 */
#include "Language.h"
#include "StandardTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTranslator>

#include <gtest/gtest.h>

#include <vector>

namespace {

QImage Rendered(const QFont &font, QChar character)
{
    const QFontMetrics metrics(font);
    // The size depends on the font alone, so images of two characters in one font have equal
    // dimensions and differ only by what was drawn.
    QImage image(metrics.height() * 2, metrics.height() * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(character));
    return image;
}

bool HasInk(const QImage &image)
{
    // One pixel darker than mid-grey is enough; paler smoothing at the edges does not count. An
    // empty box glyph passes too, which is why the test also compares the glyphs with each other.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// A missing glyph is drawn as the same empty box for every character: real glyphs differ.
TEST(KoreanText, HangulIsDrawnWithRealGlyphsInTheDialogsFont)
{
    // Every syllable once: 정수를 입력하십시오, 1.프린터 검색, 2.설정 변경, 닫기.
    const QString text = QStringLiteral("정수를입력하십시오프린터검색설변경닫기");
    for (const QFont &font :
         {QFont(QStringLiteral("MS Shell Dlg"), 8), QFont(QStringLiteral("MS Shell Dlg"), 9), QApplication::font()}) {
        std::vector<QImage> glyphs;
        for (QChar syllable : text) {
            glyphs.push_back(Rendered(font, syllable));
            EXPECT_TRUE(HasInk(glyphs.back())) << "nothing drawn for " << QString(syllable).toStdString();
        }
        // Compares each pair once, 171 pairs for the 19 syllables. A syllable repeated in the text
        // would equal itself and fail here, so keep them distinct.
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            for (std::size_t j = i + 1; j < glyphs.size(); ++j)
                EXPECT_NE(glyphs[i], glyphs[j]) << text.mid(static_cast<qsizetype>(i), 1).toStdString() << " and "
                                                << text.mid(static_cast<qsizetype>(j), 1).toStdString()
                                                << " look alike: no Hangul font for " << font.family().toStdString();
    }
}

class StandardButtons : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A QTranslator removes itself from the application when deleted, so the next test starts
        // with untranslated buttons.
        qDeleteAll(qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly));
        SetSystemDefaultLangIDForTesting(std::nullopt);
    }

    static QString ButtonText(QMessageBox::StandardButton which)
    {
        // The box is built anew on each call so that its buttons take their texts from the
        // translators installed at that moment.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        return box.button(which)->text();
    }
};

TEST_F(StandardButtons, SpeakKoreanUnderTheKoreanLanguage)
{
    SetSystemDefaultLangIDForTesting(LANG_ID_KOREAN);
    platform::InstallStandardTranslations();
    // The list of pointers is compared, not just its length, so replacing the translators on the
    // second call would fail as well as adding more.
    const auto installed = qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly);
    platform::InstallStandardTranslations(); // a second module of the process asking again changes nothing
    EXPECT_EQ(qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly), installed);
    EXPECT_TRUE(ButtonText(QMessageBox::Yes).contains(QStringLiteral("예")))
        << ButtonText(QMessageBox::Yes).toStdString();
    EXPECT_TRUE(ButtonText(QMessageBox::No).contains(QStringLiteral("아니")))
        << ButtonText(QMessageBox::No).toStdString();
    EXPECT_TRUE(ButtonText(QMessageBox::Ok).contains(QStringLiteral("확인")))
        << ButtonText(QMessageBox::Ok).toStdString();
}

TEST_F(StandardButtons, StayEnglishOtherwise)
{
    SetSystemDefaultLangIDForTesting(LANG_ID_ENGLISH_US);
    platform::InstallStandardTranslations();
    EXPECT_EQ(ButtonText(QMessageBox::Yes), QStringLiteral("&Yes"));
    EXPECT_EQ(ButtonText(QMessageBox::No), QStringLiteral("&No"));
}

} // namespace
