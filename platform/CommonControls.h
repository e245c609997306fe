#pragma once
// The widgets behind the template kinds that Qt has no direct match for: the report-mode list
// view, the IP address control (four fields 0..255) and the link control.

#include "WindowConstants.h"

#include <QFrame>
#include <QLabel>
#include <QTreeWidget>

#include <array>
#include <cstdint>

class QLineEdit;

class ListViewControl : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListViewControl(std::uint32_t style, QWidget *parent = nullptr);

    void SetExtendedStyle(std::uint32_t exStyle);
    [[nodiscard]] std::uint32_t GetExtendedStyle() const { return m_exStyle; }

signals:
    // A click released over the list: the row under the pointer, or -1 beside the rows.
    void itemClicked(int row);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    std::uint32_t m_exStyle = 0;
};

class IpAddressControl : public QFrame {
    Q_OBJECT
public:
    explicit IpAddressControl(QWidget *parent = nullptr);

    // Reads up to four dot-separated fields, each from its leading digits (so "10.0.0.7 (DHCP)"
    // gives 10.0.0.7); a field without digits is left blank, a number above 255 becomes 255.
    void SetText(const QString &text);
    // "a.b.c.d", a blank field reading as 0.
    [[nodiscard]] QString Text() const;
    // The number of fields that are not blank; the four values with blanks as 0.
    int GetAddress(std::array<std::uint8_t, 4> &fields) const;
    void SetAddress(const std::array<std::uint8_t, 4> &fields);
    [[nodiscard]] bool IsBlank() const;
    void ClearAddress();
    [[nodiscard]] QLineEdit *Field(int index) const { return m_fields.at(static_cast<std::size_t>(index)); }
    // Names the control and each of its fields ("IP, part 1 of 4"): the focus lands on a field,
    // whose name alone is what a screen reader reads then.
    void SetAccessibleNames(const QString &name);

private:
    std::array<QLineEdit *, 4> m_fields{};
};

class LinkControl : public QLabel {
    Q_OBJECT
public:
    explicit LinkControl(QWidget *parent = nullptr);

    // Text with "<a>...</a>" markup around the part that acts as the link.
    // The link is named by its text without the markup, unless a name was given otherwise.
    void SetMarkup(const QString &markup);
    [[nodiscard]] QString Markup() const { return m_markup; }

signals:
    void clicked();

private:
    QString m_markup;
    QString m_nameFromMarkup;
};
