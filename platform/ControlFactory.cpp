#include "ControlFactory.h"

#include "CommonControls.h"
#include "ModuleResources.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace platform {

namespace {
const char *const kIdProperty = "dialogControlId";

QWidget *createWidget(const DialogControl &control, const char *module, QWidget *parent)
{
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::OwnerDrawButton: {
        auto *button = new QPushButton(text, parent);
        // The dialog decides what Enter does; Qt's own default-button logic stays out of it.
        button->setAutoDefault(false);
        button->setDefault((control.style & BS_DEFPUSHBUTTON) != 0);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, parent);
    case ControlKind::StaticText: {
        auto *label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true); // a left-aligned static breaks its text between words
        return label;
    }
    case ControlKind::StaticBlackRect: {
        auto *frame = new QFrame(parent);
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, Qt::black);
        frame->setPalette(palette);
        return frame;
    }
    case ControlKind::StaticIcon: {
        auto *label = new QLabel(parent);
        const QIcon icon = LoadModuleIcon(module, text.toInt());
        if (!icon.isNull())
            label->setPixmap(icon.pixmap(32, 32));
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::Edit: {
        auto *edit = new QLineEdit(text, parent);
        edit->setFrame((control.style & WS_BORDER) != 0);
        return edit;
    }
    case ControlKind::ListView:
        return new ListViewControl(control.style, parent);
    case ControlKind::IpAddress: {
        auto *ip = new IpAddressControl(parent);
        if (!text.isEmpty())
            ip->SetText(text);
        return ip;
    }
    case ControlKind::Link: {
        auto *link = new LinkControl(parent);
        link->SetMarkup(text);
        return link;
    }
    case ControlKind::ComboBox: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(false);
        return combo;
    }
    }
    return nullptr;
}
} // namespace

QWidget *CreateTemplateControl(const DialogControl &control, BaseUnits base, const char *module, QWidget *parent)
{
    QWidget *widget = createWidget(control, module, parent);
    if (!widget)
        return nullptr;
    widget->setProperty(kIdProperty, control.id);
    widget->setObjectName(QStringLiteral("control%1").arg(control.id));
    widget->setGeometry(DialogUnitsToPixels({control.rect.x, control.rect.y, control.rect.cx, control.rect.cy}, base));
    widget->setEnabled((control.style & WS_DISABLED) == 0);
    widget->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    widget->setVisible((control.style & WS_VISIBLE) != 0);
    return widget;
}

int ControlIdOf(const QWidget *widget)
{
    return widget ? widget->property(kIdProperty).toInt() : 0;
}

QString ControlText(const QWidget *widget)
{
    if (!widget)
        return {};
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *link = qobject_cast<const LinkControl *>(widget))
        return link->Markup();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *ip = qobject_cast<const IpAddressControl *>(widget))
        return ip->Text();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    return widget->windowTitle();
}

void SetControlText(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *link = qobject_cast<LinkControl *>(widget))
        link->SetMarkup(text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *ip = qobject_cast<IpAddressControl *>(widget))
        ip->SetText(text);
    else
        widget->setWindowTitle(text);
}

} // namespace platform
