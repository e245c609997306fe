/*
 * Turns a picture into a black-and-white logo for receipt paper, and stores, prints, deletes or
 * lists logos in the printer. Choosing a picture fills m_picture; OnUpdatePreview converts it with
 * the options from the controls into m_logo, which OnStore sends. Commands that talk to the
 * printer go through WithPrinter, which runs the exchange on the work thread and its follow-up on
 * the window's thread. What the job needs is therefore copied into it, and what it finds comes
 * back through shared objects. The settings file supplies the port and keeps the paper width and
 * stored logo.
 */
#include "LogoSetupDlg.h"

#include "EscPosPrint.h"
#include "LogoSetupTemplate.h"
#include "OpenConnection.h"
#include "PrinterQueries.h"
#include "SendInPieces.h"
#include "StoreGraphics.h"
#include "TaskSettings.h"

#include <QLabel>
#include <QPixmap>

#include <memory>

#include <QCoreApplication>

namespace {

using printer::escpos::StoredLogo;

// Read when shown, so that it is in the language of the translation loaded by then.
QString Caption()
{
    return QCoreApplication::translate("LogoSetup", "Logo set-up");
}
// The first, automatic: a threshold for line art, Floyd-Steinberg for pictures with grey tones.
constexpr std::optional<logo::Dither> kMethods[] = {std::nullopt, logo::Dither::FloydSteinberg, logo::Dither::Atkinson,
                                                    logo::Dither::Ordered, logo::Dither::Threshold};
// Runs parallel to kMethods: the combo box is filled in this order and its selection indexes
// kMethods, so an entry added or moved here must be added or moved there too. Selection 2, for
// example, is Atkinson in both.
constexpr const char *kMethodNames[] = {QT_TRANSLATE_NOOP("LogoSetup", "Automatic"), "Floyd-Steinberg", "Atkinson",
                                        QT_TRANSLATE_NOOP("LogoSetup", "Ordered"),
                                        QT_TRANSLATE_NOOP("LogoSetup", "Threshold")};
// In the order of the paper combo box: index 0 is 80 mm, index 1 is 58 mm. OnInitDialog and
// OnPaper both rely on it.
constexpr int kPaperMm[] = {80, 58};

// How the dialog names a stored logo.
QString LogoName(const StoredLogo &logo)
{
    // A bit image is stored with an empty key, so it needs words of its own.
    return logo.form == StoredLogo::Form::BitImage ? QCoreApplication::translate("LogoSetup", "the older bit image")
                                                   : QString::fromStdString(logo.key);
}

} // namespace

// Connects the controls to their handlers. The three number boxes have no handler here, so a new
// threshold, brightness or contrast shows only at the next preview, for instance through the
// update button.
CLogoSetupDlg::CLogoSetupDlg(std::string iniPath, ChoosePicture choose)
    : TaskStyleDialog(kLogoSetupTemplate), m_iniPath(std::move(iniPath)), m_choose(std::move(choose))
{
    OnCommandId(IDC_CHOOSE, &CLogoSetupDlg::OnChoose);
    OnCommandId(IDC_UPDATE, &CLogoSetupDlg::OnUpdatePreview);
    OnCommandId(IDC_STORE, &CLogoSetupDlg::OnStore);
    OnCommandId(IDC_PRINT_LOGO, &CLogoSetupDlg::OnPrint);
    OnCommandId(IDC_DELETE, &CLogoSetupDlg::OnDelete);
    OnCommandId(IDC_LIST_LOGOS, &CLogoSetupDlg::OnListLogos);
    OnCommandId(IDC_OLDER_FORM, &CLogoSetupDlg::OnOlderForm);
    OnCommandId(IDC_FIT, &CLogoSetupDlg::OnUpdatePreview);
    MapNotify(IDC_LOGO_PAPER, CBN_SELCHANGE, [this](int) { OnPaper(); });
    MapNotify(IDC_DITHER, CBN_SELCHANGE, [this](int) { OnUpdatePreview(); });
}

void CLogoSetupDlg::DoDataExchange(CDataExchange *pDX)
{
    TaskStyleDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOGO_PAPER, m_cbPaper);
    DDX_Control(pDX, IDC_DITHER, m_cbDither);
    DDX_Control(pDX, IDC_OLDER_FORM, m_chkOlderForm);
    DDX_Control(pDX, IDC_FIT, m_chkFit);
}

BOOL CLogoSetupDlg::OnInitDialog()
{
    // Set before the base class runs, because the base makes m_strTitle the window text and the
    // title bar's label is then filled from that text.
    m_strTitle = Caption();
    TaskStyleDialog::OnInitDialog();
    m_cbPaper.AddString(QCoreApplication::translate("LogoSetup", "80 mm (576 dots)"));
    m_cbPaper.AddString(QCoreApplication::translate("LogoSetup", "58 mm (384 dots)"));
    // Any stored width other than 58 selects the 80 mm entry, so a setting the list does not offer
    // still leaves a valid selection.
    m_cbPaper.SetCurSel(tasksettings::ReadPaperWidth(m_iniPath) == kPaperMm[1] ? 1 : 0);
    for (const char *name : kMethodNames)
        m_cbDither.AddString(QCoreApplication::translate("LogoSetup", name));
    m_cbDither.SetCurSel(0);
    // Brings back the form or key of the logo last stored, so that printing or deleting it needs
    // no typing. With no stored logo the controls stay as they are.
    if (const auto stored = tasksettings::ReadLogo(m_iniPath)) {
        if (stored->form == StoredLogo::Form::BitImage)
            m_chkOlderForm.SetCheck(BST_CHECKED);
        else
            SetDlgItemText(IDC_KEY, QString::fromStdString(stored->key));
    }
    // Called by hand so that the key box is enabled or disabled to match the tick restored above.
    // Its preview step returns at once, since no picture has been chosen yet.
    OnOlderForm();
    if (auto *preview = GetDlgItemAs<QLabel>(IDC_PREVIEW)) {
        preview->setAlignment(Qt::AlignCenter);
        preview->setFrameShape(QFrame::Box);
        preview->setText(QCoreApplication::translate("LogoSetup", "No picture yet"));
    }
    return TRUE;
}

// The paper is the one the sample print and printer-cli use too.
void CLogoSetupDlg::OnPaper()
{
    // No selection counts as 80 mm, the same rule as in Options. A failed save is only reported:
    // the preview still follows the paper chosen in the dialog.
    const int mm = kPaperMm[m_cbPaper.GetCurSel() == 1 ? 1 : 0];
    if (!tasksettings::WritePaperWidth(m_iniPath, mm))
        MessageBox(QCoreApplication::translate("LogoSetup", "The paper width could not be saved in %1.")
                       .arg(QString::fromStdString(m_iniPath)),
                   Caption());
    OnUpdatePreview();
}

void CLogoSetupDlg::Report(const QString &text)
{
    SetDlgItemText(IDC_LOGO_STATUS, text);
}

// Collects the conversion options from the controls, or returns nothing once a number has been
// refused. The box about the bad number has been shown by then, so callers just stop.
std::optional<logo::LogoOptions> CLogoSetupDlg::Options()
{
    logo::LogoOptions options;
    options.dotWidth = m_cbPaper.GetCurSel() == 1 ? logo::kDotsOn58mm : logo::kDotsOn80mm;
    options.fitToPaper = m_chkFit.GetCheck() == BST_CHECKED;
    // The height limit depends on the form the logo will be stored in, which is why ticking the
    // older form makes a new preview.
    options.maxHeight = m_chkOlderForm.GetCheck() == BST_CHECKED ? printer::escpos::kMaxBitImageHeight
                                                                 : printer::escpos::kMaxGraphicsHeight;
    const int method = m_cbDither.GetCurSel();
    // A combo box without a selection gives a negative index; it falls back to 0, the automatic
    // method, instead of reading before the array.
    options.dither = kMethods[method >= 0 ? method : 0];
    const struct {
        int control;
        int low;
        int high;
        int *into;
        const char *name;
    } numbers[] = {{IDC_THRESHOLD, 1, 255, &options.threshold, QT_TRANSLATE_NOOP("LogoSetup", "The threshold")},
                   {IDC_BRIGHTNESS, -100, 100, &options.brightness, QT_TRANSLATE_NOOP("LogoSetup", "The brightness")},
                   {IDC_CONTRAST, -100, 100, &options.contrast, QT_TRANSLATE_NOOP("LogoSetup", "The contrast")}};
    // One loop checks the three numbers against their inclusive ranges and writes each through its
    // pointer into options. A threshold of " 128 " is trimmed and accepted; "0", "256", "12.5" and
    // an empty box are refused. The first bad number ends the check, so there is one box at a
    // time.
    for (const auto &number : numbers) {
        bool ok = false;
        const int value = GetDlgItemText(number.control).trimmed().toInt(&ok);
        if (!ok || value < number.low || value > number.high) {
            MessageBox(QCoreApplication::translate("LogoSetup", "%1 is a whole number from %2 to %3.")
                           .arg(QCoreApplication::translate("LogoSetup", number.name))
                           .arg(number.low)
                           .arg(number.high),
                       Caption());
            return std::nullopt;
        }
        *number.into = value;
    }
    return options;
}

// The logo that storing, printing and deleting act on, read from the controls at that moment. The
// older form is decided first because it has no key to check; otherwise a key of the wrong form is
// reported here and the caller gets nothing.
std::optional<StoredLogo> CLogoSetupDlg::Logo()
{
    if (m_chkOlderForm.GetCheck() == BST_CHECKED)
        return StoredLogo{StoredLogo::Form::BitImage, {}};
    const std::string key = GetDlgItemText(IDC_KEY).toStdString();
    if (!printer::escpos::IsStoredGraphicsKey(key)) {
        MessageBox(QCoreApplication::translate("LogoSetup", "The key is two letters or digits, as L1."), Caption());
        return std::nullopt;
    }
    return StoredLogo{StoredLogo::Form::Graphics, key};
}

void CLogoSetupDlg::OnOlderForm()
{
    // The older bit image has no key.
    if (QWidget *key = GetDlgItem(IDC_KEY))
        key->setEnabled(m_chkOlderForm.GetCheck() != BST_CHECKED);
    OnUpdatePreview(); // the two forms' tallest logos differ
}

void CLogoSetupDlg::OnChoose()
{
    // An empty path, from the chooser or because no chooser was given, leaves the present picture
    // and preview alone.
    const std::string path = m_choose ? m_choose(this) : std::string();
    if (path.empty())
        return;
    // LoadPicture gives either an image or the text of a problem. On a problem the earlier picture
    // is kept, because m_picture is assigned only after this test.
    const auto loaded = logo::LoadPicture(path);
    if (const auto *problem = std::get_if<std::string>(&loaded)) {
        MessageBox(QString::fromStdString(*problem), Caption());
        return;
    }
    // The picture is kept as loaded. Each preview converts it afresh, so changing the paper or
    // method never works on an already dithered image.
    m_picture = std::get<QImage>(loaded);
    // A long path loses its middle, not its end, so the file's name shows; the whole path is the
    // tooltip.
    const QString whole = QString::fromStdString(path);
    if (auto *shown = GetDlgItemAs<QLabel>(IDC_PICTURE_PATH)) {
        shown->setText(shown->fontMetrics().elidedText(whole, Qt::ElideMiddle, shown->width()));
        shown->setToolTip(whole);
    }
    OnUpdatePreview();
}

void CLogoSetupDlg::OnUpdatePreview()
{
    if (m_picture.isNull())
        return;
    const std::optional<logo::LogoOptions> options = Options();
    if (!options)
        return;
    // The full-size result is kept for the printer; only the copy shown in the label is scaled.
    m_logo = logo::ToLogo(m_picture, *options);
    if (auto *preview = GetDlgItemAs<QLabel>(IDC_PREVIEW)) {
        const QSize room = preview->contentsRect().size();
        // Scaled to fit the label with its proportions kept: a logo of 576 x 288 dots in a room of
        // 200 x 200 pixels is shown at 200 x 100.
        preview->setPixmap(
            QPixmap::fromImage(logo::ToPicture(*m_logo)).scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    const std::string resized = logo::DescribeSizeFor(m_picture, *options);
    Report(QCoreApplication::translate("LogoSetup", "%1 x %2 dots, as the printer will print it.%3")
               .arg(m_logo->width)
               .arg(m_logo->height)
               .arg(resized.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(resized)));
}

// The common path of the printer commands. It reads the port anew each time, connects, asks for
// the status and only then calls `talk`, on the work thread, so `talk` must not touch the dialog.
// `then` runs on the window's thread, and only if nothing was thrown; otherwise `failure` is the
// opening of most messages.
void CLogoSetupDlg::WithPrinter(const QString &what, const QString &failure, Talk talk, std::function<void()> then)
{
    const std::optional<printer::PortSpec> port = tasksettings::ReadPort(m_iniPath);
    if (!port) {
        MessageBox(QCoreApplication::translate("LogoSetup", "No printer is set up yet: run port set-up first."),
                   Caption());
        return;
    }
    // `talk` and `then` are moved into the lambdas because this method returns while the job is
    // still running.
    RunBeside(
        what,
        [port = *port, talk = std::move(talk)](const printer::Cancellation &cancel,
                                               const printer::SendProgress &progress) {
            const auto connection =
                printer::OpenConnection(port, platform::posix::Clock::now() + printer::kConnectTime, &cancel);
            printer::QueryStatus(*connection); // a printer that does not answer gets nothing
            talk(*connection, progress);
        },
        [this, failure, then = std::move(then)](std::exception_ptr thrown) {
            if (!thrown) {
                if (then)
                    then();
                return;
            }
            QString problem;
            // The first handler that matches wins, so std::exception stands last; placed earlier,
            // it would take the exceptions derived from it that need their own wording.
            try {
                std::rethrow_exception(thrown);
            } catch (const printer::OperationCancelled &error) {
                problem = QStringLiteral("%1: %2").arg(failure, QString::fromStdString(error.what()));
                // A command cut short leaves the printer waiting for the rest of it.
                if (WorkSentPart()) {
                    QString advice = QString::fromUtf8(printer::kCutShortAdvice);
                    // The advice is added as a sentence of its own after the message, hence the
                    // capital letter.
                    advice[0] = advice[0].toUpper();
                    problem += QStringLiteral(". %1.").arg(advice);
                }
                Report(problem); // the user asked for it: no box
                return;
            } catch (const printer::MemoryWriteUnconfirmed &error) {
                // Not known either way: saying "not stored" would have the user write it again.
                problem = QCoreApplication::translate("LogoSetup", "Not confirmed: %1")
                              .arg(QString::fromStdString(error.what()));
            } catch (const printer::ConnectionError &error) {
                problem = QStringLiteral("%1: %2").arg(failure, QString::fromStdString(error.what()));
            } catch (const printer::escpos::GraphicsError &error) {
                problem = QStringLiteral("%1: %2").arg(failure, QString::fromStdString(error.message));
            } catch (const std::exception &error) {
                problem = QStringLiteral("%1: %2").arg(failure, QString::fromStdString(error.what()));
            }
            // The status line keeps the message after the box has been closed.
            Report(problem);
            MessageBox(problem, Caption());
        });
}

void CLogoSetupDlg::OnStore()
{
    OnUpdatePreview();
    // m_logo stays empty until a picture has been converted for the first time.
    if (!m_logo) {
        MessageBox(QCoreApplication::translate("LogoSetup", "Choose a picture first."), Caption());
        return;
    }
    const std::optional<StoredLogo> target = Logo();
    if (!target)
        return;
    // A copy for the job and its follow-up, so that neither depends on m_logo while the work runs.
    const logo::MonoImage logo = *m_logo;
    WithPrinter(
        QCoreApplication::translate("LogoSetup", "Storing the logo"),
        QCoreApplication::translate("LogoSetup", "The logo is not stored"),
        [logo, target = *target](printer::Connection &printer, const printer::SendProgress &progress) {
            // Made before anything is sent: a logo the printer cannot keep is refused whole.
            if (target.form == StoredLogo::Form::BitImage) {
                printer::StoreBitImage(printer, printer::escpos::DefineBitImage(logo.width, logo.height, logo.rows),
                                       printer::kMemoryWriteTime, progress);
            } else {
                const auto define =
                    printer::escpos::DefineStoredGraphics(target.key, logo.width, logo.height, logo.rows);
                printer::StoreGraphics(printer, target.key, define, logo.rows.size(), printer::kMemoryWriteTime,
                                       progress);
            }
        },
        [this, logo, target = *target] {
            // The settings are written only after the storing job ended without an exception, so a
            // failed or cancelled store does not change the logo they name. If this write fails
            // the logo is still in the printer, so the success is reported as well.
            if (!tasksettings::WriteLogo(m_iniPath, target)) {
                MessageBox(QCoreApplication::translate(
                               "LogoSetup", "The logo is stored in the printer as %1, but the settings file %2 could "
                                            "not be written: the sample print will not show it.")
                               .arg(LogoName(target), QString::fromStdString(m_iniPath)),
                           Caption());
            }
            Report(QCoreApplication::translate("LogoSetup", "Stored in the printer as %1 (%2 x %3 dots).")
                       .arg(LogoName(target))
                       .arg(logo.width)
                       .arg(logo.height));
        });
}

void CLogoSetupDlg::OnPrint()
{
    // Printing needs no picture in the dialog: it asks the printer for the logo it holds under the
    // form or key chosen.
    const std::optional<StoredLogo> target = Logo();
    if (!target)
        return;
    printer::escpos::Receipt check;
    // Initialising comes before the alignment because it resets the printer's settings, which
    // would undo the centring. The three lines fed move the paper on before the cut.
    check << printer::escpos::Initialise() << printer::escpos::Align(printer::escpos::Alignment::Centre)
          << printer::escpos::PrintStoredLogo(*target) << printer::escpos::FeedLines(3)
          << printer::escpos::FeedAndCut(0);
    WithPrinter(
        QCoreApplication::translate("LogoSetup", "Printing the logo"),
        QCoreApplication::translate("LogoSetup", "The logo is not printed"),
        [bytes = check.bytes()](printer::Connection &printer, const printer::SendProgress &progress) {
            printer::SendInPieces(printer, bytes, progress);
        },
        [this, target = *target] {
            Report(QCoreApplication::translate("LogoSetup", "The logo %1 was sent to print.").arg(LogoName(target)));
        });
}

void CLogoSetupDlg::OnDelete()
{
    const std::optional<StoredLogo> target = Logo();
    if (!target)
        return;
    if (target->form == StoredLogo::Form::BitImage) {
        // There is no command that deletes it.
        MessageBox(QCoreApplication::translate(
                       "LogoSetup", "A printer keeps its older bit image until another one is stored over it."),
                   Caption());
        return;
    }
    if (MessageBox(
            QCoreApplication::translate("LogoSetup", "Delete the logo %1 from the printer?").arg(LogoName(*target)),
            Caption(), MB_YESNO) != IDYES)
        return;
    // Carries the outcome from the work thread to the follow-up. The starting value is not acted
    // on: the follow-up runs only when the job has returned, and by then it has assigned the real
    // one.
    auto deletion = std::make_shared<printer::Deletion>(printer::Deletion::Confirmed);
    WithPrinter(
        QCoreApplication::translate("LogoSetup", "Deleting the logo"),
        QCoreApplication::translate("LogoSetup", "The logo is not deleted"),
        [deletion, key = target->key](printer::Connection &printer, const printer::SendProgress &) {
            *deletion = printer::DeleteGraphics(printer, key);
        },
        [this, deletion, target = *target] {
            // An unconfirmed deletion leaves the settings as they are, since the logo may still be
            // in the printer.
            if (*deletion == printer::Deletion::NotListed) {
                Report(QCoreApplication::translate(
                           "LogoSetup", "The printer took the deletion of %1 but does not list its logos, so it "
                                        "cannot be confirmed.")
                           .arg(LogoName(target)));
                return;
            }
            // The sample print would still ask for a logo that is gone.
            if (!tasksettings::ForgetLogo(m_iniPath, target)) {
                MessageBox(QCoreApplication::translate(
                               "LogoSetup", "The logo %1 is deleted from the printer, but the settings file %2 could "
                                            "not be written and still names it.")
                               .arg(LogoName(target), QString::fromStdString(m_iniPath)),
                           Caption());
            }
            Report(QCoreApplication::translate("LogoSetup", "The logo %1 is deleted.").arg(LogoName(target)));
        });
}

void CLogoSetupDlg::OnListLogos()
{
    // For both fields, no value means that the printer gave no answer to use. That differs from a
    // list that is present but empty, which means no logos are stored.
    struct Listed {
        std::optional<std::vector<std::string>> keys;
        std::optional<std::size_t> free;
    };
    auto listed = std::make_shared<Listed>();
    WithPrinter(
        QCoreApplication::translate("LogoSetup", "Asking for the stored logos"),
        QCoreApplication::translate("LogoSetup", "The logos are not listed"),
        [listed](printer::Connection &printer, const printer::SendProgress &) {
            listed->keys = printer::QueryStoredGraphicsKeys(printer);
            listed->free = printer::QueryStoredGraphicsFree(printer);
        },
        [this, listed] {
            QStringList names;
            for (const std::string &key : listed->keys.value_or(std::vector<std::string>{}))
                names << QStringLiteral("\"%1\"").arg(QString::fromStdString(key));
            // The free space is optional and ends the sentence in each case. Keys L1 and L2 with
            // 1000 bytes free read: Stored in the printer: "L1", "L2" (1000 bytes free).
            const QString room = listed->free
                                     ? QCoreApplication::translate("LogoSetup", " (%1 bytes free)").arg(*listed->free)
                                     : QString();
            // Tested before the empty list, because `names` is empty in both cases and would
            // otherwise claim that the printer keeps no logos.
            if (!listed->keys)
                Report(QCoreApplication::translate("LogoSetup", "The printer does not list its logos%1.").arg(room));
            else if (names.isEmpty())
                Report(QCoreApplication::translate("LogoSetup", "The printer keeps no logos%1.").arg(room));
            else
                Report(QCoreApplication::translate("LogoSetup", "Stored in the printer: %1%2.")
                           .arg(names.join(QStringLiteral(", ")), room));
        });
}
