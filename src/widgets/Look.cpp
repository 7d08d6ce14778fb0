#include "Look.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>

namespace Look {

void applyToApplication()
{
    // No display name: the platform would append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("TavrikDesk"));
    QApplication::setOrganizationName(QStringLiteral("TavrikDesk"));
    QApplication::setWindowIcon(icon(QStringLiteral("app")));
    // Thai month and day names for the dates the windows write.
    QLocale::setDefault(QLocale(QLocale::Thai, QLocale::Thailand));
    // The windows were drawn for Tahoma; where it is missing, a Thai font of the same build.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
        { QStringLiteral("Loma"), QStringLiteral("Garuda"), QStringLiteral("Tlwg Typo") });
    QApplication::setFont(font(9, false));
}

QIcon icon(const QString& name)
{
    return QIcon(QStringLiteral(":/resources/icons/%1.svg").arg(name));
}

QFont font(int pointSize, bool bold)
{
    QFont f(QStringLiteral("Tahoma"), pointSize);
    f.setBold(bold);
    return f;
}

QString css(const QColor& colour)
{
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

QLabel* valueLabel(const QString& objectName, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("-"), parent);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(css(colour)));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* noteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: gray;"));
    return label;
}

QFrame* rule(int height, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFixedHeight(height);
    frame->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(css(Red)));
    return frame;
}

QFrame* colourBar(const QColor& colour, int height, QWidget* parent)
{
    auto* bar = new QFrame(parent);
    bar->setFixedHeight(height);
    bar->setStyleSheet(
        QStringLiteral("background-color: %1; border-radius: 2px;").arg(css(colour)));
    return bar;
}

QGroupBox* group(const QString& caption, QWidget* parent) { return new QGroupBox(caption, parent); }

void asPasswordBox(QWidget* edit)
{
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
}

} // namespace Look
