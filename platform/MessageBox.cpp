#include "MessageBox.h"

#include "StandardTranslations.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <utility>

namespace {
MessageBoxHook g_hook;
QString g_appName;

QMessageBox::Icon iconFor(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Where a box of `size` goes: centred on its owner's window, or on the screen while the owner has
// no place yet (a box from OnInitDialog), and kept on that screen.
QPoint PlaceOver(const QWidget *owner, QScreen *screen, QSize size)
{
    const QRect desk = screen->availableGeometry();
    QRect placed(QPoint(), size);
    placed.moveCenter(owner && owner->isVisible() && !owner->isMinimized() ? owner->frameGeometry().center()
                                                                           : desk.center());
    placed.moveRight(std::min(placed.right(), desk.right()));
    placed.moveBottom(std::min(placed.bottom(), desk.bottom()));
    placed.moveLeft(std::max(placed.left(), desk.left()));
    placed.moveTop(std::max(placed.top(), desk.top()));
    return placed.topLeft();
}

// Qt centres a box on where the platform last reported its parent's window. On X11 under openbox
// that record can stay (0,0) after a frameless dialog shows elsewhere, and Qt also moves the box
// by a guessed frame of 10 x 40 pixels when no window shown has one. The widget's own geometry
// is right, so the box places itself from that, once it has its size.
class OwnedMessageBox : public QMessageBox {
public:
    OwnedMessageBox(Icon icon, const QString &caption, const QString &text, QWidget *owner)
        : QMessageBox(icon, caption, text, NoButton, owner)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box to its text and buttons
        if (event->spontaneous())
            return;
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        move(PlaceOver(owner, owner ? owner->screen() : screen(), frameGeometry().size()));
    }
};
} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(g_hook, std::move(hook));
}

int ShowMessageBox(const MessageBoxRequest &request, QWidget *parent)
{
    if (g_hook)
        return g_hook(request);
    if (!QCoreApplication::instance())
        return (request.type & 0xF) == MB_YESNO ? IDNO : IDOK;
    platform::InstallStandardTranslations();

    OwnedMessageBox box(iconFor(request.type), request.caption, request.text, parent ? parent->window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    // A screen reader reads the box's title with its description: the message itself.
    box.setAccessibleDescription(request.text);
    // The window manager shows the box's kind too (error, question, warning, information), not
    // the program's own icon.
    if (box.icon() != QMessageBox::NoIcon)
        box.setWindowIcon(QIcon(box.iconPixmap()));
    if ((request.type & 0xF) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

void AfxSetAppName(const QString &name)
{
    g_appName = name;
}

QString AfxGetAppName()
{
    if (!g_appName.isEmpty())
        return g_appName;
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

int AfxMessageBox(const QString &text, UINT type, UINT /*helpContext: no help system here*/)
{
    // The window the user works in owns the box: the active one, or the modal one while another
    // program has the focus.
    QWidget *owner = nullptr;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        owner = QApplication::activeWindow();
        if (!owner)
            owner = QApplication::activeModalWidget();
    }
    return ShowMessageBox({MessageBoxKind::Application, text, AfxGetAppName(), type}, owner);
}
