/*
 * Shows, edits and writes the settings a printer keeps, and saves or loads them as a file. The
 * state that matters is m_read, the values the printer last reported: while it is empty the fields
 * are open but Write is disabled, and once set it decides which fields are open and what counts as
 * changed. OnRead fills it, OnWrite sends only the differences and then replaces it with what the
 * printer holds. Defaults and Load change only the fields, so their values reach the printer
 * through a later Write. The printer work runs in RunBeside's first callable, on copies; the
 * second updates the dialog.
 */
#include "UserSetupDlg.h"

#include "Cancellation.h"
#include "SettingsFile.h"
#include "TaskSettings.h"
#include "UserSetupSession.h"
#include "UserSetupTemplate.h"

#include <memory>
#include <variant>

#include <QCoreApplication>

namespace us = printer::usersetup;

namespace {
// Read when shown, so that it is in the language of the translation loaded by then.
QString Caption()
{
    return QCoreApplication::translate("UserSetup", "User set-up");
}

// A drop-down list's entries: the value each stands for and what it says.
struct Choice {
    // The text used in the settings map and the file, which Select compares and Selected returns;
    // it is not translated.
    const char *value;
    // What the list shows. Fill translates it when the dialog opens, and a label with no
    // translation is shown as it stands.
    const char *label;
};
constexpr Choice kPapers[] = {{"80", "80 mm"}, {"58", "58 mm"}};
constexpr Choice kDensities[] = {{"-6", QT_TRANSLATE_NOOP("UserSetup", "-6 (lightest)")},
                                 {"-5", "-5"},
                                 {"-4", "-4"},
                                 {"-3", "-3"},
                                 {"-2", "-2"},
                                 {"-1", "-1"},
                                 {"0", QT_TRANSLATE_NOOP("UserSetup", "0 (standard)")},
                                 {"1", "1"},
                                 {"2", "2"},
                                 {"3", "3"},
                                 {"4", "4"},
                                 {"5", "5"},
                                 {"6", QT_TRANSLATE_NOOP("UserSetup", "6 (darkest)")}};
constexpr Choice kSpeeds[] = {{"1", QT_TRANSLATE_NOOP("UserSetup", "1 (slowest)")},
                              {"2", "2"},
                              {"3", "3"},
                              {"4", "4"},
                              {"5", "5"},
                              {"6", "6"},
                              {"7", "7"},
                              {"8", "8"},
                              {"9", QT_TRANSLATE_NOOP("UserSetup", "9 (fastest)")}};
constexpr Choice kBauds[] = {{"1200", "1200"},   {"2400", "2400"},   {"4800", "4800"},   {"9600", "9600"},
                             {"19200", "19200"}, {"38400", "38400"}, {"57600", "57600"}, {"115200", "115200"}};
// Data bits, parity and stop bits: 7E1 is seven data bits, even parity, one stop bit.
constexpr Choice kFrames[] = {{"8N1", "8N1"}, {"8E1", "8E1"}, {"8O1", "8O1"},
                              {"7N1", "7N1"}, {"7E1", "7E1"}, {"7O1", "7O1"}};
constexpr Choice kHandshakes[] = {{"dtr-dsr", "DTR/DSR"}, {"xon-xoff", "XON/XOFF"}};

// What Defaults puts in the fields: a printer as it leaves the factory. The paper width stays as
// it is, since it follows the roll the printer is built for, not a taste.
const us::Values kDefaults{{"density", "0"},  {"speed", "5"},   {"code-page", "0"}, {"auto-cut", "off"},
                           {"buzzer", "off"}, {"baud", "9600"}, {"frame", "8N1"},   {"handshake", "dtr-dsr"}};

// Adds the labels in table order, so that index i in the box is choices[i]; Select and Selected
// both depend on this. A box must therefore be filled once, from the same table it is later used
// with.
template <std::size_t N> void Fill(CComboBox &box, const Choice (&choices)[N])
{
    for (const Choice &choice : choices)
        box.AddString(QCoreApplication::translate("UserSetup", choice.label));
}

// Turns a value into an index: "58" in kPapers selects entry 1. A value the table lacks leaves the
// selection as it was.
template <std::size_t N> void Select(CComboBox &box, const Choice (&choices)[N], const std::string &value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (value == choices[i].value)
            box.SetCurSel(static_cast<int>(i));
}

// The reverse of Select. With no selection the index is -1 and the result is an empty string,
// which FieldValues then drops, so a blank list is not taken for a value.
template <std::size_t N> std::string Selected(const CComboBox &box, const Choice (&choices)[N])
{
    const int at = box.GetCurSel();
    return at >= 0 && static_cast<std::size_t>(at) < N ? choices[at].value : "";
}

// Each outcome ends with a line break, so OnWrite can add its sentence about the port directly
// after the last one.
QString Lines(const us::ChangeResult &result)
{
    QString text;
    for (const us::Outcome &outcome : result.outcomes)
        text += QString::fromStdString(us::DescribeOutcome(outcome)) + QLatin1Char('\n');
    return text;
}
} // namespace

CUserSetupDlg::CUserSetupDlg(std::string iniPath, ChooseFile choose)
    : TaskStyleDialog(kUserSetupTemplate), m_iniPath(std::move(iniPath)), m_choose(std::move(choose))
{
    OnCommandId(IDC_US_READ, &CUserSetupDlg::OnRead);
    OnCommandId(IDC_US_WRITE, &CUserSetupDlg::OnWrite);
    OnCommandId(IDC_US_DEFAULTS, &CUserSetupDlg::OnDefaults);
    OnCommandId(IDC_US_SAVE, &CUserSetupDlg::OnSave);
    OnCommandId(IDC_US_LOAD, &CUserSetupDlg::OnLoad);
}

void CUserSetupDlg::DoDataExchange(CDataExchange *pDX)
{
    TaskStyleDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_US_PAPER, m_cbPaper);
    DDX_Control(pDX, IDC_US_DENSITY, m_cbDensity);
    DDX_Control(pDX, IDC_US_SPEED, m_cbSpeed);
    DDX_Control(pDX, IDC_US_BAUD, m_cbBaud);
    DDX_Control(pDX, IDC_US_FRAME, m_cbFrame);
    DDX_Control(pDX, IDC_US_HANDSHAKE, m_cbHandshake);
    DDX_Control(pDX, IDC_US_AUTO_CUT, m_chkAutoCut);
    DDX_Control(pDX, IDC_US_BUZZER, m_chkBuzzer);
}

BOOL CUserSetupDlg::OnInitDialog()
{
    m_strTitle = Caption();
    TaskStyleDialog::OnInitDialog();
    Fill(m_cbPaper, kPapers);
    Fill(m_cbDensity, kDensities);
    Fill(m_cbSpeed, kSpeeds);
    Fill(m_cbBaud, kBauds);
    Fill(m_cbFrame, kFrames);
    Fill(m_cbHandshake, kHandshakes);
    // Blank until the printer, Defaults or a file says: a first entry would look like a value read.
    for (CComboBox *box : {&m_cbPaper, &m_cbDensity, &m_cbSpeed, &m_cbBaud, &m_cbFrame, &m_cbHandshake})
        box->SetCurSel(-1);
    // Read once for the life of the dialog. OnWrite replaces it when a changed setting moves the
    // printer to another port setting.
    m_port = tasksettings::ReadPort(m_iniPath);
    SetDlgItemText(IDC_US_PORT,
                   m_port ? QString::fromStdString(printer::FormatPortSpec(*m_port))
                          : QCoreApplication::translate("UserSetup", "None is set up yet: run port set-up first."));
    SetDlgItemText(IDC_US_STATUS, m_port ? QCoreApplication::translate(
                                               "UserSetup", "Read shows what the printer keeps; it restarts to answer.")
                                         : QString());
    // Nothing has been read yet, so this leaves the fields open and Write disabled, and Read
    // enabled only if there is a port.
    EnableFields();
    return TRUE;
}

// Sets which controls can be used, from m_port and m_read alone, so it has to be called after each
// change of m_read. Before a read all fields are open, which lets a file be prepared without a
// printer. After one, a field is open only if the printer reported its key: a read without
// "buzzer" disables the buzzer box.
void CUserSetupDlg::EnableFields()
{
    const struct {
        int id;
        const char *key;
    } fields[] = {{IDC_US_PAPER, "paper-width"},   {IDC_US_DENSITY, "density"},   {IDC_US_SPEED, "speed"},
                  {IDC_US_CODE_PAGE, "code-page"}, {IDC_US_AUTO_CUT, "auto-cut"}, {IDC_US_BUZZER, "buzzer"},
                  {IDC_US_BAUD, "baud"},           {IDC_US_FRAME, "frame"},       {IDC_US_HANDSHAKE, "handshake"}};
    for (const auto &field : fields)
        if (QWidget *item = GetDlgItem(field.id))
            item->setEnabled(!m_read || m_read->contains(field.key));
    if (QWidget *read = GetDlgItem(IDC_US_READ))
        read->setEnabled(m_port.has_value());
    // Write needs a read as well as a port, since OnWrite works out what to send by comparing the
    // fields with m_read.
    if (QWidget *write = GetDlgItem(IDC_US_WRITE))
        write->setEnabled(m_port && m_read);
}

// Lays the given values over the fields. A key that is missing leaves its field untouched, so a
// file holding only "density" changes only that list, and kDefaults leaves the paper alone. Keys
// without a field here are passed over. m_read is not changed, so the fields may differ from the
// printer until Write.
void CUserSetupDlg::ShowValues(const us::Values &values)
{
    const auto has = [&](const char *key) { return values.find(key) != values.end(); };
    if (has("paper-width"))
        Select(m_cbPaper, kPapers, values.at("paper-width"));
    if (has("density"))
        Select(m_cbDensity, kDensities, values.at("density"));
    if (has("speed"))
        Select(m_cbSpeed, kSpeeds, values.at("speed"));
    if (has("code-page"))
        SetDlgItemText(IDC_US_CODE_PAGE, QString::fromStdString(values.at("code-page")));
    // Only "on" ticks the box; another value clears it.
    if (has("auto-cut"))
        m_chkAutoCut.SetCheck(values.at("auto-cut") == "on" ? BST_CHECKED : BST_UNCHECKED);
    if (has("buzzer"))
        m_chkBuzzer.SetCheck(values.at("buzzer") == "on" ? BST_CHECKED : BST_UNCHECKED);
    if (has("baud"))
        Select(m_cbBaud, kBauds, values.at("baud"));
    if (has("frame"))
        Select(m_cbFrame, kFrames, values.at("frame"));
    if (has("handshake"))
        Select(m_cbHandshake, kHandshakes, values.at("handshake"));
}

// Collects the fields into a map, the counterpart of ShowValues. The one failure is a code page
// that CanonicalValue refuses: the result is then empty, with a box unless quiet is set. After a
// read the map is cut down to keys that m_read holds, and OnWrite relies on that when it looks
// each one up.
std::optional<us::Values> CUserSetupDlg::FieldValues(bool quiet)
{
    us::Values values{{"paper-width", Selected(m_cbPaper, kPapers)},
                      {"density", Selected(m_cbDensity, kDensities)},
                      {"speed", Selected(m_cbSpeed, kSpeeds)},
                      {"auto-cut", m_chkAutoCut.GetCheck() == BST_CHECKED ? "on" : "off"},
                      {"buzzer", m_chkBuzzer.GetCheck() == BST_CHECKED ? "on" : "off"},
                      {"baud", Selected(m_cbBaud, kBauds)},
                      {"frame", Selected(m_cbFrame, kFrames)},
                      {"handshake", Selected(m_cbHandshake, kHandshakes)}};
    const std::string page = GetDlgItemText(IDC_US_CODE_PAGE).trimmed().toStdString();
    // A blank code page is passed over only when a read has shown that the printer has no such
    // setting. Otherwise it is checked like typed text, so a blank field is not silently ignored.
    if (!page.empty() || !m_read || m_read->contains("code-page")) {
        std::string error;
        const auto canonical = us::CanonicalValue("code-page", page, &error);
        if (!canonical) {
            if (!quiet)
                MessageBox(
                    QCoreApplication::translate("UserSetup", "The code page is 0 to 255, the page ESC t selects."),
                    Caption());
            return std::nullopt;
        }
        // The canonical spelling is kept, not the typed one, because OnWrite compares values as
        // text.
        values["code-page"] = *canonical;
    }
    // Only what the printer reported, and no field left empty.
    std::erase_if(
        values, [&](const auto &entry) { return entry.second.empty() || (m_read && !m_read->contains(entry.first)); });
    return values;
}

// Shows what was being attempted, then the reason. The text goes to the status line in every case.
// The cast looks at the exception's real type, so callers need only catch std::exception and pass
// it on by reference.
void CUserSetupDlg::Fail(const QString &said, const std::exception &error)
{
    const QString text = QStringLiteral("%1: %2").arg(said, QString::fromStdString(error.what()));
    SetDlgItemText(IDC_US_STATUS, text);
    // A Cancel was asked for: said in the dialog, no box.
    if (!dynamic_cast<const printer::OperationCancelled *>(&error))
        MessageBox(text, Caption());
}

void CUserSetupDlg::OnRead()
{
    if (!m_port)
        return;
    // Shared by both callables: the first fills it, the second reads it, and it must outlive this
    // method's own locals.
    auto read = std::make_shared<us::ReadResult>();
    RunBeside(
        QCoreApplication::translate("UserSetup", "Reading the settings (the printer restarts)"),
        [port = *m_port, read](const printer::Cancellation &cancel, const printer::SendProgress &) {
            *read = us::ReadSettings(port, &cancel);
        },
        [this, read](std::exception_ptr thrown) {
            try {
                // Rethrown here so that the message can be taken from it. On failure the method
                // leaves before m_read is set, so an earlier read and the fields stay as they
                // were.
                if (thrown)
                    std::rethrow_exception(thrown);
            } catch (const std::exception &error) {
                Fail(QCoreApplication::translate("UserSetup", "The settings were not read"), error);
                return;
            }
            // Set before EnableFields, which decides by it. An empty map still counts as a read:
            // it closes the fields, whereas no read at all leaves them open.
            m_read = read->values;
            ShowValues(read->values);
            EnableFields();
            SetDlgItemText(IDC_US_STATUS,
                           read->values.empty()
                               ? QCoreApplication::translate("UserSetup", "The printer reports none of these settings.")
                               : QCoreApplication::translate("UserSetup", "These are the settings the printer keeps."));
        });
}

// Sends only what differs from the last read, then takes the printer's answer as the new state.
// The values shown afterwards are the ones in that answer, not the ones asked for, so a setting
// that was refused goes back to its old value on screen if the printer reports it.
void CUserSetupDlg::OnWrite()
{
    if (!m_port || !m_read)
        return;
    const std::optional<us::Values> fields = FieldValues();
    if (!fields)
        return;
    // If density 0 and speed 5 were read and the fields now say 2 and 5, only density goes out.
    // The lookup with at() cannot fail, because FieldValues has dropped the keys that m_read
    // lacks.
    us::Values changed;
    for (const auto &[key, value] : *fields)
        if (m_read->at(key) != value)
            changed[key] = value;
    // Ends here without contacting the printer, which would otherwise restart for nothing.
    if (changed.empty()) {
        SetDlgItemText(IDC_US_STATUS, QCoreApplication::translate(
                                          "UserSetup", "Nothing to write: the printer keeps these values already."));
        return;
    }
    auto result = std::make_shared<us::ChangeResult>();
    RunBeside(
        QCoreApplication::translate("UserSetup", "Writing the settings (the printer restarts)"),
        [port = *m_port, changed, result](const printer::Cancellation &cancel, const printer::SendProgress &) {
            *result = us::ChangeSettings(port, changed, &cancel);
        },
        [this, result](std::exception_ptr thrown) {
            try {
                if (thrown)
                    std::rethrow_exception(thrown);
            } catch (const std::exception &error) {
                // What the printer holds is not known now: Write waits for the next read.
                m_read.reset();
                // With m_read empty the fields open again, also those the printer had not
                // reported, and what was typed stays in them.
                EnableFields();
                Fail(QCoreApplication::translate("UserSetup", "The settings were not confirmed"), error);
                return;
            }
            // The new basis for comparison: a second Write straight after this one sends only what
            // did not take or was edited since.
            m_read = result->after;
            ShowValues(result->after);
            EnableFields();
            QString said = Lines(*result);
            // The next task opens the port at the printer's new speed.
            if (!(result->port == *m_port)) {
                const QString where = QString::fromStdString(printer::FormatPortSpec(result->port));
                // A change from 9600 to 19200 baud, for example, gives a port unlike m_port. The
                // file is written first; m_port and the port line follow only when that worked, so
                // they agree with the file.
                if (tasksettings::WritePort(m_iniPath, result->port)) {
                    m_port = result->port;
                    SetDlgItemText(IDC_US_PORT, where);
                    said += QCoreApplication::translate("UserSetup", "The saved port is now %1.").arg(where);
                } else {
                    said += QCoreApplication::translate("UserSetup",
                                                        "The printer now listens at %1, but %2 could not be written.")
                                .arg(where, QString::fromStdString(m_iniPath));
                    MessageBox(said, Caption());
                }
            }
            SetDlgItemText(IDC_US_STATUS, said);
            // Asked separately from the port, because some settings can take while others do not;
            // the outcomes are then repeated in a box.
            if (!result->AllTook())
                MessageBox(QCoreApplication::translate("UserSetup", "The printer did not take everything:\n%1")
                               .arg(Lines(*result)),
                           Caption());
        });
}

// Changes the fields only. The last read is kept, so a following Write still sends just those
// defaults that differ from it.
void CUserSetupDlg::OnDefaults()
{
    ShowValues(kDefaults);
    SetDlgItemText(
        IDC_US_STATUS,
        QCoreApplication::translate("UserSetup", "The factory's values are shown; Write stores them in the printer."));
}

// Needs neither a port nor a read. After a read, only the keys the printer reported go into the
// file; before one, whatever has been filled in. The fields are checked before the file is asked
// for, so a bad code page is reported without making the user choose a name first.
void CUserSetupDlg::OnSave()
{
    const std::optional<us::Values> fields = FieldValues();
    if (!fields)
        return;
    const std::string path = m_choose(this, true);
    // An empty path means that no file was chosen, and the dialog stays as it was.
    if (path.empty())
        return;
    if (!usersettingsfile::Save(path, *fields)) {
        MessageBox(
            QCoreApplication::translate("UserSetup", "%1 could not be written.").arg(QString::fromStdString(path)),
            Caption());
        return;
    }
    SetDlgItemText(IDC_US_STATUS,
                   QCoreApplication::translate("UserSetup", "Saved in %1.").arg(QString::fromStdString(path)));
}

// Brings a file's values into the fields without contacting the printer. Load returns a whole map
// or a sentence, so when the file is refused no field has changed.
void CUserSetupDlg::OnLoad()
{
    const std::string path = m_choose(this, false);
    if (path.empty())
        return;
    const auto loaded = usersettingsfile::Load(path);
    if (const auto *problem = std::get_if<std::string>(&loaded)) {
        MessageBox(QString::fromStdString(*problem), Caption());
        return;
    }
    // Refers into loaded, which lives until the method ends, so no copy is needed.
    const us::Values &values = std::get<us::Values>(loaded);
    // Keys the file leaves out keep what their fields showed before, so a short file can be loaded
    // on top of a read.
    ShowValues(values);
    QString said = QCoreApplication::translate("UserSetup", "Loaded from %1; Write stores it in the printer.")
                       .arg(QString::fromStdString(path));
    // The raw switches are printer-cli's; here they would undo the named ones.
    if (std::any_of(values.begin(), values.end(), [](const auto &entry) { return entry.first.starts_with("msw"); }))
        said += QCoreApplication::translate(
            "UserSetup", "\nThe memory switches in it are left out: printer-cli settings writes them.");
    SetDlgItemText(IDC_US_STATUS, said);
}
