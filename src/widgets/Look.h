#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QWidget;

// The program's one look: fonts, colours, style sheets and pictures. Windows take them from
// here instead of writing their own.
namespace Look {

// Names, locale and font of the whole program (Thai month names, Tahoma or a Thai stand-in).
void applyToApplication();

// A picture of resources/icons by its file name without ".svg".
QIcon icon(const QString& name);
QFont font(int pointSize, bool bold);

// Colours.
inline const QColor Red { 200, 0, 0 };
inline const QColor Alert { 220, 0, 0 };
inline const QColor Green { 0, 128, 0 };
inline const QColor Teal { 0, 128, 128 };
inline const QColor Amber { 255, 200, 1 };
inline const QColor Brown { 128, 64, 0 };
// Severity and risk-matrix colours, from low to high.
inline const QColor RiskGreen { 0, 160, 70 };
inline const QColor RiskLime { 150, 210, 40 };
inline const QColor RiskYellow { 240, 200, 0 };
inline const QColor RiskOrange { 245, 130, 20 };
inline const QColor RiskRed { 210, 30, 30 };

// "rgb(r, g, b)" for style sheets.
QString css(const QColor& colour);

// A widget's text in a colour of its own, and in bold (at another size when pointSize > 0).
// Through the palette and the font rather than a style sheet: a style sheet of its own costs a
// widget a style of its own, parsed and polished when its window opens.
void setTextColour(QWidget* widget, const QColor& colour);
void setBold(QWidget* widget, int pointSize = 0);

// A bold label for a value the program fills (user info, serial number); its menu copies it.
QLabel* valueLabel(const QString& objectName, const QColor& colour, QWidget* parent);
// A grey note.
QLabel* noteLabel(const QString& text, QWidget* parent);
// A red horizontal rule of the given height.
QFrame* rule(int height, QWidget* parent);
// A coloured bar (severity scales).
QFrame* colourBar(const QColor& colour, int height, QWidget* parent);
// A group box with the caption spaced as the windows draw it.
QGroupBox* group(const QString& caption, QWidget* parent);
// Password boxes show bullets.
void asPasswordBox(QWidget* edit);

} // namespace Look
