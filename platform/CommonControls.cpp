/*
 * Rebuilds three dialog controls on Qt widgets: a flat list on a tree widget, an address box of
 * four small line edits, and a label with a clickable part. The address box keeps no value of its
 * own: the line edits hold it, and reading, writing and the blank test all go through them. The
 * list and the link turn Qt's events into simpler signals, a row number and a plain click.
 */
#include "CommonControls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QMouseEvent>

ListViewControl::ListViewControl(std::uint32_t style, QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setColumnCount(0);
    setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
    setSelectionMode((style & LVS_SINGLESEL) ? SingleSelection : ExtendedSelection);
    // Otherwise Qt would widen the last column to fill the view, whatever width it was given.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // Qt's tree selects whole rows by default; passing no flags switches that to single cells from
    // the start.
    SetExtendedStyle(0);
}

void ListViewControl::SetExtendedStyle(std::uint32_t exStyle)
{
    // The flags replace the earlier set, so to add one a caller combines it with
    // GetExtendedStyle().
    m_exStyle = exStyle;
    setSelectionBehavior((exStyle & LVS_EX_FULLROWSELECT) ? SelectRows : SelectItems);
    setAllColumnsShowFocus((exStyle & LVS_EX_FULLROWSELECT) != 0);
    // A style sheet that draws the item borders takes the selection colour off the items too:
    // the selected row gets it back explicitly, focused or not, or its white text shows on white.
    setStyleSheet((exStyle & LVS_EX_GRIDLINES)
                      ? QStringLiteral("QTreeView::item { border: 1px solid #d4d4d4; }"
                                       "QTreeView::item:selected { background: palette(highlight);"
                                       " color: palette(highlighted-text); }")
                      : QString());
}

bool ListViewControl::viewportEvent(QEvent *event)
{
    // The base class goes first, so its own handling of the release is over before listeners hear
    // of the click.
    const bool handled = QTreeWidget::viewportEvent(event);
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = indexAt(mouse->position().toPoint());
        // This signal hides QTreeWidget's itemClicked, which carries an item and a column. The
        // button isn't checked, so a right click is reported too.
        emit itemClicked(index.isValid() ? index.row() : -1);
    }
    return handled;
}

IpAddressControl::IpAddressControl(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto *field = new QLineEdit(this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(3);
        // The validator limits typing only; setText bypasses it, which is why SetText clamps for
        // itself.
        field->setValidator(new QIntValidator(0, 255, field));
        layout->addWidget(field, 1);
        m_fields[i] = field;
    }
}

void IpAddressControl::SetText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // Missing parts blank their fields and parts after the fourth are dropped: "300.5" gives 255,
    // 5, blank, blank.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        QString digits;
        if (i < static_cast<std::size_t>(parts.size())) {
            const QString part = parts[static_cast<qsizetype>(i)].trimmed();
            for (QChar c : part) {
                if (!c.isDigit())
                    break;
                digits += c;
            }
        }
        m_fields[i]->setText(digits.isEmpty() ? QString() : QString::number(std::min(digits.toInt(), 255)));
    }
}

QString IpAddressControl::Text() const
{
    std::array<std::uint8_t, 4> fields{};
    GetAddress(fields);
    return QStringLiteral("%1.%2.%3.%4").arg(fields[0]).arg(fields[1]).arg(fields[2]).arg(fields[3]);
}

int IpAddressControl::GetAddress(std::array<std::uint8_t, 4> &fields) const
{
    int filled = 0;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const QString text = m_fields[i]->text();
        // The validator lets "999" stand as unfinished input, having no more digits than 255; it
        // is read as 255, which also keeps the cast within a byte.
        fields[i] = static_cast<std::uint8_t>(text.isEmpty() ? 0 : std::min(text.toInt(), 255));
        filled += text.isEmpty() ? 0 : 1;
    }
    return filled;
}

void IpAddressControl::SetAddress(const std::array<std::uint8_t, 4> &fields)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(QString::number(fields[i]));
}

bool IpAddressControl::IsBlank() const
{
    std::array<std::uint8_t, 4> fields{};
    return GetAddress(fields) == 0;
}

void IpAddressControl::SetAccessibleNames(const QString &name)
{
    setAccessibleName(name);
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setAccessibleName(QStringLiteral("%1, part %2 of %3").arg(name).arg(i + 1).arg(m_fields.size()));
}

void IpAddressControl::ClearAddress()
{
    for (QLineEdit *field : m_fields)
        field->clear();
}

LinkControl::LinkControl(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, [this] { emit clicked(); });
}

void LinkControl::SetMarkup(const QString &markup)
{
    m_markup = markup;
    // A name that differs from the last one derived here was set elsewhere and stays. The
    // comparison must come before m_nameFromMarkup is overwritten.
    if (accessibleName().isEmpty() || accessibleName() == m_nameFromMarkup) {
        m_nameFromMarkup = QString(markup).remove(QStringLiteral("<a>")).remove(QStringLiteral("</a>"));
        setAccessibleName(m_nameFromMarkup);
    }
    // Everything is escaped first and only the exact link tags are restored, so any other '<' or
    // '&' shows as typed.
    QString html = markup.toHtmlEscaped();
    // Without an href Qt wouldn't treat the anchor as a link; the "#" itself goes unused, as the
    // constructor's handler ignores the target.
    html.replace(QStringLiteral("&lt;a&gt;"), QStringLiteral("<a href=\"#\">"));
    html.replace(QStringLiteral("&lt;/a&gt;"), QStringLiteral("</a>"));
    setText(html);
}
