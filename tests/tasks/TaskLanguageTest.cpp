// The task dialogs in the system's language: under Korean their captions, title, choices and
// messages come from the translation the build made; otherwise they read as written.
#include "FirmwareDownloadDlg.h"
#include "FirmwareDownloadTemplate.h"
#include "Language.h"
#include "LogoSetupDlg.h"
#include "LogoSetupTemplate.h"
#include "ModalRun.h"
#include "TemporaryFolder.h"
#include "UserSetupDlg.h"
#include "UserSetupTemplate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// The id is 0 where the text is not looked up by control: titles, the label of a list, and a case
// that has no list. The strings are UTF-8, as toStdString() returns, so the two compare byte for
// byte.
struct Text {
    int id;
    const char *english;
    const char *korean;
};

// Has no control of its own, since each dialog shows this line under a different id; Line()
// supplies that id. The Korean half also serves the message box of LogoSetup, whose English
// wording differs.
const Text kNoPort{0, "None is set up yet: run port set-up first.",
                   "아직 설정된 프린터가 없습니다. 먼저 포트 설정을 실행하십시오."};

// One dialog with the texts expected of it in both languages. It holds a function that makes the
// dialog, not the dialog itself: the cases are built before a test has set its language, and one
// case serves two tests.
struct DialogCase {
    const char *name;
    std::function<std::unique_ptr<CDialog>(const std::string &ini)> open;
    Text title;
    // Captions, which a screen reader reads as they are shown.
    std::vector<Text> captions;
    // Lines the dialog sets as it opens.
    std::vector<Text> lines;
    // A drop-down list with one of its entries, and the label that names the list.
    Text choice;
    // Compared with the list's accessible name, so its id is not used and stays 0.
    Text choiceLabel;
    // A button pressed with no printer set up, and the message box it shows (under the title).
    std::optional<Text> box;
};

// Ties a shared text to the control that shows it in one dialog; the id already in `text` is
// dropped.
Text Line(int id, const Text &text)
{
    return {id, text.english, text.korean};
}

// A dialog is added here alone: the test body walks the vectors and skips a list or a box that a
// case does not have. In FirmwareDownload the texts of the list are null pointers, so they may be
// read only after checking that choice.id is not 0.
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
         },
         {Line(IDC_US_PORT, kNoPort)},
         {IDC_US_DENSITY, "0 (standard)", "0 (표준)"},
         {0, "Density", "농도"},
         std::nullopt},
        {"FirmwareDownload",
         [](const std::string &ini) {
             return std::make_unique<CFirmwareDownloadDlg>(ini, [](QWidget *) { return std::string(); });
         },
         {0, "Firmware download", "펌웨어 다운로드"},
         {
             {IDC_FW_CHOOSE, "Choose...", "선택..."},
             {IDC_FW_DOWNLOAD, "Download", "다운로드"},
             {IDOK, "Close", "닫기"},
         },
         {Line(IDC_FW_PORT, kNoPort)},
         {0, nullptr, nullptr},
         {0, nullptr, nullptr},
         std::nullopt},
        {"LogoSetup",
         [](const std::string &ini) {
             return std::make_unique<CLogoSetupDlg>(ini, [](QWidget *) { return std::string(); });
         },
         {0, "Logo set-up", "로고 설정"},
         {
             {IDC_CHOOSE, "Choose...", "선택..."},
             {IDC_FIT, "Fit width", "폭 맞춤"},
             {IDC_OLDER_FORM, "Older form (FS q)", "이전 방식 (FS q)"},
             {IDC_LIST_LOGOS, "Stored...", "저장된 로고..."},
         },
         {{IDC_PREVIEW, "No picture yet", "그림이 아직 없습니다"}},
         {IDC_DITHER, "Automatic", "자동"},
         {0, "Method", "변환 방식"},
         Text{IDC_LIST_LOGOS, "No printer is set up yet: run port set-up first.", kNoPort.korean}},
    };
}

// GoogleTest finds this through the argument's namespace and calls it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const DialogCase &dialogCase, std::ostream *out)
{
    *out << dialogCase.name;
}

// What the dialog showed, copied out as values, because the dialog is destroyed when Open()
// returns and the expectations run after that.
struct Seen {
    QString windowTitle;
    QString titleLine;
    std::vector<QString> captions;
    std::vector<QString> names;
    std::vector<QString> lines;
    QStringList choices;
    QString choiceName;
    std::vector<MessageBoxRequest> boxes;
};

// The parameter is a dialog and a flag, true for Korean.
class TaskLanguage : public ::testing::TestWithParam<std::tuple<DialogCase, bool>> {
protected:
    void TearDown() override
    {
        // Each language starts from none installed, as a new process would.
        qDeleteAll(qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly));
        // The override is global to the process, so without this the next test to run would
        // inherit the language.
        SetSystemDefaultLangIDForTesting(std::nullopt);
    }

    // Gathers and checks nothing, so one missing control does not hide what the others show. The
    // language must be set before the call, because the dialog is built in here.
    static Seen Open(const DialogCase &dialogCase, const std::string &ini)
    {
        // Made before the dialog, so that a box shown while it is being built is recorded too.
        const MessageBoxRecorder recorder;
        std::unique_ptr<CDialog> dialog = dialogCase.open(ini);
        Seen seen;
        runModal(*dialog, [&] {
            seen.windowTitle = dialog->GetWindowText();
            seen.titleLine = dialog->GetDlgItemText(IDC_TASK_CAPTION);
            for (const Text &caption : dialogCase.captions) {
                seen.captions.push_back(dialog->GetDlgItemText(caption.id));
                const QWidget *widget = dialog->GetDlgItem(caption.id);
                // A missing control still adds an empty name, which keeps names[i] in step with
                // captions[i] and makes the test fail on the comparison, not on a null pointer.
                seen.names.push_back(widget ? widget->accessibleName() : QString());
            }
            for (const Text &line : dialogCase.lines)
                seen.lines.push_back(dialog->GetDlgItemText(line.id));
            // If the control is missing or is not a combo box, the choices stay empty and the test
            // fails on its search for the entry.
            if (auto *box = qobject_cast<const QComboBox *>(dialog->GetDlgItem(dialogCase.choice.id))) {
                for (int i = 0; i < box->count(); ++i)
                    seen.choices << box->itemText(i);
                seen.choiceName = box->accessibleName();
            }
            if (dialogCase.box) {
                // click() does nothing on a disabled button, so a dialog that disabled it would
                // record no box and fail the check for exactly one.
                if (auto *button = qobject_cast<QAbstractButton *>(dialog->GetDlgItem(dialogCase.box->id)))
                    button->click();
            }
        });
        // Copied after the modal run, since the click inside it is what adds the box.
        seen.boxes = recorder.boxes;
        return seen;
    }

    const TemporaryFolder m_folder{"task-language"};
};

TEST_P(TaskLanguage, CaptionsTitleAndMessagesFollowTheSystemLanguage)
{
    const auto &[dialogCase, korean] = GetParam();
    // Must come before Open(): the captions are read from a dialog built under this setting.
    SetSystemDefaultLangIDForTesting(korean ? LANG_ID_KOREAN : LANG_ID_ENGLISH_US);
    // Building a std::string from a null pointer is undefined, so a text that a case may lack is
    // picked only inside the check that it is there.
    const auto pick = [korean](const Text &text) { return std::string(korean ? text.korean : text.english); };

    const Seen seen = Open(dialogCase, (m_folder.Path() / "Task.ini").string());

    EXPECT_EQ(seen.windowTitle.toStdString(), pick(dialogCase.title));
    EXPECT_EQ(seen.titleLine.toStdString(), pick(dialogCase.title));
    // Fatal on a mismatch, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(seen.captions.size(), dialogCase.captions.size());
    for (std::size_t i = 0; i < dialogCase.captions.size(); ++i) {
        const Text &caption = dialogCase.captions[i];
        EXPECT_EQ(seen.captions[i].toStdString(), pick(caption)) << "control " << caption.id;
        EXPECT_EQ(seen.names[i].toStdString(), pick(caption)) << "control " << caption.id;
    }
    ASSERT_EQ(seen.lines.size(), dialogCase.lines.size());
    for (std::size_t i = 0; i < dialogCase.lines.size(); ++i)
        EXPECT_EQ(seen.lines[i].toStdString(), pick(dialogCase.lines[i])) << "control " << dialogCase.lines[i].id;
    // Entries are searched for, not compared by position, so the list may hold others beside the
    // one named in the case.
    if (dialogCase.choice.id != 0) {
        EXPECT_TRUE(seen.choices.contains(QString::fromStdString(pick(dialogCase.choice))))
            << seen.choices.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(seen.choiceName.toStdString(), pick(dialogCase.choiceLabel));
    }
    if (dialogCase.box) {
        ASSERT_EQ(seen.boxes.size(), 1U);
        EXPECT_EQ(seen.boxes[0].text.toStdString(), pick(*dialogCase.box));
        EXPECT_EQ(seen.boxes[0].caption.toStdString(), pick(dialogCase.title));
    } else {
        // With no button pressed, a box here would mean that merely opening the dialog complained.
        EXPECT_TRUE(seen.boxes.empty());
    }
}

// Gives names such as UserSetupKorean in place of an index. GoogleTest accepts letters, digits and
// underscores here and needs each name to be unique, which the dialog name plus the language
// provides.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<DialogCase, bool>> &info)
{
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Korean" : "English");
}

// Three dialogs times two languages: six tests.
INSTANTIATE_TEST_SUITE_P(Dialogs, TaskLanguage, ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Bool()),
                         CaseName);

} // namespace
