#pragma once

#include <QDate>
#include <QLineEdit>
#include <QTime>

#include <optional>

class QToolButton;

// Date "dd/mm/yyyy" and time "hh:mm:ss" boxes over input masks. The empty date reads as the
// blank mask "  /  /    ". date()/time() are empty when the text is not a real date or time
// (31/02/2026, 25:61:00, a half-typed text). A date box has a button that opens a calendar.
class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    enum Kind { Date, Time };

    explicit MaskedEdit(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }

    // What the user sees, blanks included: "  /  /    " for an empty date.
    QString maskedText() const { return displayText(); }
    void setMaskedText(const QString& text);

    static QString blankDate() { return QStringLiteral("  /  /    "); }

    std::optional<QDate> date() const;
    std::optional<QTime> time() const;
    void setDate(const QDate& date);
    void setTime(const QTime& time);

    QToolButton* pickerButton() const { return m_picker; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void openCalendar();

    Kind m_kind;
    QToolButton* m_picker = nullptr;
};
