// The task dialogs in the system's language: under Korean their captions, title, choices and
// messages come from the translation the build made; otherwise they read as written.
#include "FirmwareDownloadDlg.h"
#include "FirmwareDownloadTemplate.h"
#include "Language.h"
#include "ModalRun.h"
#include "TemporaryFolder.h"
#include "UserSetupDlg.h"
#include "UserSetupTemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

struct Text {
    int id;
    const char *english;
    const char *korean;
};

struct DialogCase {
    const char *name;
    std::function<std::unique_ptr<CDialog>(const std::string &ini)> open;
    Text title;
    std::vector<Text> texts;
    // A drop-down list and one of its entries.
    Text choice;
};

std::vector<DialogCase> Cases()
{
    return {
        {"UserSetup",
         [](const std::string &ini) {
             return std::make_unique<CUserSetupDlg>(ini, [](QWidget *, bool) { return std::string(); });
         },
         {0, "User set-up", "사용자 설정"},
         {
             {IDC_US_AUTO_CUT, "Auto-cut", "자동 절단"},
             {IDC_US_BUZZER, "Buzzer", "부저"},
             {IDC_US_READ, "Read", "읽기"},
             {IDC_US_WRITE, "Write", "쓰기"},
             {IDC_US_SAVE, "Save...", "저장..."},
             {IDOK, "Close", "닫기"},
             {IDC_US_PORT, "None is set up yet: run port set-up first.",
              "아직 설정된 프린터가 없습니다. 먼저 포트 설정을 실행하십시오."},
         },
         {IDC_US_DENSITY, "0 (standard)", "0 (표준)"}},
        {"FirmwareDownload",
         [](const std::string &ini) {
             return std::make_unique<CFirmwareDownloadDlg>(ini, [](QWidget *) { return std::string(); });
         },
         {0, "Firmware download", "펌웨어 다운로드"},
         {
             {IDC_FW_CHOOSE, "Choose...", "선택..."},
             {IDC_FW_DOWNLOAD, "Download", "다운로드"},
             {IDOK, "Close", "닫기"},
             {IDC_FW_PORT, "None is set up yet: run port set-up first.",
              "아직 설정된 프린터가 없습니다. 먼저 포트 설정을 실행하십시오."},
         },
         {0, nullptr, nullptr}},
    };
}

void PrintTo(const DialogCase &dialogCase, std::ostream *out)
{
    *out << dialogCase.name;
}

// What a screen reader reads on a field: the text of the label beside it.
QString LabelOf(const CDialog &dialog, int fieldId)
{
    const QWidget *field = dialog.GetDlgItem(fieldId);
    return field ? field->accessibleName() : QString();
}

struct Seen {
    QString windowTitle;
    QString titleLine;
    std::vector<QString> texts;
    std::vector<QString> names;
    QStringList choices;
    QString choiceFieldName;
};

class TaskLanguage : public ::testing::TestWithParam<std::tuple<DialogCase, bool>> {
protected:
    void TearDown() override
    {
        // Each language starts from none installed, as a new process would.
        qDeleteAll(qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly));
        SetSystemDefaultLangIDForTesting(std::nullopt);
    }

    static Seen Open(const DialogCase &dialogCase, const std::string &ini)
    {
        const MessageBoxRecorder recorder;
        std::unique_ptr<CDialog> dialog = dialogCase.open(ini);
        Seen seen;
        runModal(*dialog, [&] {
            seen.windowTitle = dialog->GetWindowText();
            seen.titleLine = dialog->GetDlgItemText(IDC_TASK_CAPTION);
            for (const Text &text : dialogCase.texts) {
                seen.texts.push_back(dialog->GetDlgItemText(text.id));
                const QWidget *widget = dialog->GetDlgItem(text.id);
                seen.names.push_back(widget ? widget->accessibleName() : QString());
            }
            if (dialogCase.choice.id != 0) {
                if (auto *box = qobject_cast<const QComboBox *>(dialog->GetDlgItem(dialogCase.choice.id))) {
                    for (int i = 0; i < box->count(); ++i)
                        seen.choices << box->itemText(i);
                }
                seen.choiceFieldName = LabelOf(*dialog, dialogCase.choice.id);
            }
        });
        return seen;
    }

    const TemporaryFolder m_folder{"task-language"};
};

TEST_P(TaskLanguage, CaptionsTitleAndTextsFollowTheSystemLanguage)
{
    const auto &[dialogCase, korean] = GetParam();
    SetSystemDefaultLangIDForTesting(korean ? LANG_ID_KOREAN : LANG_ID_ENGLISH_US);
    const auto pick = [korean](const Text &text) { return std::string(korean ? text.korean : text.english); };

    const Seen seen = Open(dialogCase, (m_folder.Path() / "Task.ini").string());

    EXPECT_EQ(seen.windowTitle.toStdString(), pick(dialogCase.title));
    EXPECT_EQ(seen.titleLine.toStdString(), pick(dialogCase.title));
    ASSERT_EQ(seen.texts.size(), dialogCase.texts.size());
    for (std::size_t i = 0; i < dialogCase.texts.size(); ++i) {
        const Text &text = dialogCase.texts[i];
        EXPECT_EQ(seen.texts[i].toStdString(), pick(text)) << "control " << text.id;
        // A screen reader reads the caption shown, not the English source.
        if (text.id != IDC_US_PORT && text.id != IDC_FW_PORT) {
            EXPECT_EQ(seen.names[i].toStdString(), pick(text)) << "control " << text.id;
        }
    }
    if (dialogCase.choice.id != 0) {
        EXPECT_TRUE(seen.choices.contains(QString::fromStdString(pick(dialogCase.choice))))
            << seen.choices.join(QLatin1Char('|')).toStdString();
        // The field beside a translated label is named by what the label says.
        EXPECT_EQ(seen.choiceFieldName.toStdString(), korean ? "농도" : "Density");
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<DialogCase, bool>> &info)
{
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Korean" : "English");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TaskLanguage, ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Bool()),
                         CaseName);

} // namespace
