#include "ControlFactory.h"

#include "CommonControls.h"
#include "ModuleResources.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace platform {

namespace {
const char *const kIdProperty = "dialogControlId";
// The accessible name the factory gave a control from its caption, so that a later caption keeps
// it in step while a name the dialog set itself stays.
const char *const kCaptionNameProperty = "captionAccessibleName";

// Image-only buttons carry a one-letter caption that only picks their picture; a screen reader
// reads the task instead.
struct GlyphName {
    const char *caption;
    const char *name;
};
constexpr GlyphName kGlyphNames[] = {
    {"E", "Close"},
    {"M", "Minimise"}, // spelt as the skin names its caption button
    {"?", "Help"},
};

// What a sighted user reads on a control with this caption: the mnemonic marks gone ("&&" is
// one '&'), a picture's letter replaced by the task it does.
QString NameFromCaption(const QString &caption)
{
    for (const GlyphName &glyph : kGlyphNames) {
        if (caption == QLatin1String(glyph.caption))
            return QString::fromUtf8(glyph.name);
    }
    QString name;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        name += caption[i];
    }
    return name;
}

void SetCaptionName(QWidget *widget, const QString &caption)
{
    const QString name = NameFromCaption(caption);
    widget->setAccessibleName(name);
    widget->setProperty(kCaptionNameProperty, name);
}

void NameField(QWidget *field, const QString &name)
{
    if (auto *ip = qobject_cast<IpAddressControl *>(field))
        ip->SetAccessibleNames(name);
    else
        field->setAccessibleName(name);
}

// A template's static text with something to read on it, which may label a field beside it.
QLabel *AsLabel(QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (!label || !label->property(kIdProperty).isValid() || qobject_cast<LinkControl *>(label) ||
        label->textFormat() != Qt::PlainText || label->text().trimmed().isEmpty())
        return nullptr;
    return label;
}

enum class LabelSide { LeftOrAbove, Right };

// How far `label` lies from `field` on the side where it can name it, in pixels; -1 where it is
// no label of the field. Templates list a label before its field, and place it to the left on the
// field's row or over it; a check box without a caption has its text to its right. The label must
// be close: two of its own heights at most.
int LabelGap(const QRect &label, const QRect &field, LabelSide side)
{
    const bool sameRow = label.top() <= field.bottom() && field.top() <= label.bottom();
    const bool sameColumn = label.left() <= field.right() && field.left() <= label.right();
    const int slack = 2; // a label may reach a pixel or two into its field
    int gap = 0;
    if (side == LabelSide::Right && sameRow && label.left() + slack > field.right())
        gap = label.left() - field.right() - 1;
    else if (side == LabelSide::LeftOrAbove && sameRow && label.right() < field.left() + slack)
        gap = field.left() - label.right() - 1;
    else if (side == LabelSide::LeftOrAbove && sameColumn && label.bottom() < field.top() + slack)
        gap = field.top() - label.bottom() - 1;
    else
        return -1;
    return gap > 2 * label.height() ? -1 : std::max(gap, 0);
}

void Pair(QLabel *label, QWidget *field)
{
    NameField(field, label->text());
    // A buddy also gives the reader the "labelled by" relation (a drop-down list is read by its
    // choice on Linux, its label through that relation). Not for a text with '&', which a buddy
    // would turn into a mnemonic while the static shows it as it stands.
    if (!label->text().contains(QLatin1Char('&')))
        label->setBuddy(field);
}

// A field without a caption takes its name from the closest label created before it.
void NameFromLabelBefore(QWidget *field, QWidget *parent)
{
    if (!parent)
        return;
    QLabel *best = nullptr;
    int bestGap = 0;
    for (QObject *child : parent->children()) {
        QLabel *label = AsLabel(child);
        if (!label || label == field)
            continue;
        const int gap = LabelGap(label->geometry(), field->geometry(), LabelSide::LeftOrAbove);
        if (gap >= 0 && (!best || gap < bestGap)) {
            best = label;
            bestGap = gap;
        }
    }
    if (best)
        Pair(best, field);
}

// A label after a caption-less check box, to the box's right, names the box.
void NameCheckBoxBefore(QLabel *label, QWidget *parent)
{
    if (!parent || !AsLabel(label))
        return;
    for (QObject *child : parent->children()) {
        auto *box = qobject_cast<QCheckBox *>(child);
        if (box && box->text().isEmpty() && box->accessibleName().isEmpty() &&
            LabelGap(label->geometry(), box->geometry(), LabelSide::Right) >= 0) {
            Pair(label, box);
            return;
        }
    }
}

// Every control a screen reader can land on says what it is: a caption as it reads, a picture's
// task, or the label beside a field.
void NameControl(const DialogControl &control, const QString &text, QWidget *widget, QWidget *parent)
{
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::OwnerDrawButton:
    case ControlKind::CheckBox:
    case ControlKind::GroupBox:
        if (!text.isEmpty())
            SetCaptionName(widget, text);
        else if (control.kind == ControlKind::CheckBox)
            NameFromLabelBefore(widget, parent);
        break;
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::ListView:
    case ControlKind::IpAddress:
        NameFromLabelBefore(widget, parent);
        break;
    case ControlKind::StaticText:
        NameCheckBoxBefore(qobject_cast<QLabel *>(widget), parent);
        break;
    case ControlKind::StaticBlackRect:
    case ControlKind::StaticIcon:
    case ControlKind::Link: // LinkControl names itself from its markup
        break;
    }
}

// The text a control shows: a caption in the language of the translation loaded, the others
// (an icon's number, an edit box's or address's value) as written.
QString ControlCaption(const DialogControl &control, const char *context)
{
    const char *text = control.text ? control.text : "";
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::OwnerDrawButton:
    case ControlKind::CheckBox:
    case ControlKind::StaticText:
    case ControlKind::GroupBox:
    case ControlKind::Link:
        if (context && *text)
            return QCoreApplication::translate(context, text);
        break;
    case ControlKind::StaticBlackRect:
    case ControlKind::StaticIcon:
    case ControlKind::Edit:
    case ControlKind::ListView:
    case ControlKind::IpAddress:
    case ControlKind::ComboBox:
        break;
    }
    return QString::fromUtf8(text);
}

QWidget *createWidget(const DialogControl &control, const QString &text, const char *module, QWidget *parent)
{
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

QWidget *CreateTemplateControl(const DialogControl &control, BaseUnits base, const char *module, QWidget *parent,
                               const char *context)
{
    const QString text = ControlCaption(control, context);
    QWidget *widget = createWidget(control, text, module, parent);
    if (!widget)
        return nullptr;
    widget->setProperty(kIdProperty, control.id);
    widget->setObjectName(QStringLiteral("control%1").arg(control.id));
    widget->setGeometry(DialogUnitsToPixels({control.rect.x, control.rect.y, control.rect.cx, control.rect.cy}, base));
    widget->setEnabled((control.style & WS_DISABLED) == 0);
    widget->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    widget->setVisible((control.style & WS_VISIBLE) != 0);
    NameControl(control, text, widget, parent);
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
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
        const QVariant given = widget->property(kCaptionNameProperty);
        if (given.isValid() && widget->accessibleName() == given.toString())
            SetCaptionName(widget, text);
    } else if (auto *link = qobject_cast<LinkControl *>(widget)) {
        link->SetMarkup(text);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        QWidget *field = label->buddy();
        const bool fieldFollows = field && field->accessibleName() == label->text();
        if (text.contains(QLatin1Char('&')))
            label->setBuddy(nullptr);
        label->setText(text);
        if (fieldFollows)
            NameField(field, text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->setText(text);
    } else if (auto *ip = qobject_cast<IpAddressControl *>(widget)) {
        ip->SetText(text);
    } else {
        widget->setWindowTitle(text);
    }
}

} // namespace platform
