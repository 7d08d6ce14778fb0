#include "RibbonStatusBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>

#include <algorithm>

// The keyboard panel. Qt gives no portable way to ask for the state of the lock keys, so the
// panel shows what the key events prove:
// - INS/OVR: our own state, toggled by a plain Insert anywhere in the program. The edits do not
//   switch to overwriting: the panel only shows the state.
// - CAPS: a letter that has upper and lower case, typed with or without Shift, shows whether
//   Caps Lock is on; a Caps Lock press flips a state once it is known.
// - NUM: a keypad key arriving as a digit or as a movement key shows whether Num Lock is on;
//   a Num Lock press flips a known state.
// - SCRL: no key event carries it, so it is never shown.
// Until a key proves a lock state, the panel does not show it. Keys typed while another program
// has the focus are not seen.
RibbonStatusBar::RibbonStatusBar(int panelCount, QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (int i = 0; i < panelCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(3, 0, 3, 0);
        m_panels.append(label);
        m_widths.append({ 0, 0 });
        // The last panel takes the room that is left; the others keep their widths.
        addPermanentWidget(label, i == panelCount - 1 ? 1 : 0);
    }
    if (panelCount > 0) {
        // Wide enough for every state at once, so the panels do not jump while typing.
        const QFontMetrics fm(m_panels[0]->font());
        m_widths[0].second = fm.horizontalAdvance(QStringLiteral("CAPS NUM SCRL OVR")) + 12;
        fitPanel(0);
        qApp->installEventFilter(this);
        updateKeyboardPanel();
    }
}

QString RibbonStatusBar::panelText(int panel) const { return m_panels.at(panel)->text(); }

void RibbonStatusBar::setPanelText(int panel, const QString& text)
{
    m_panels.at(panel)->setText(text);
    fitPanel(panel);
}

void RibbonStatusBar::setPanelWidth(int panel, int width, int minWidth)
{
    m_widths[panel] = { width, minWidth };
    fitPanel(panel);
}

// A panel of set width keeps it, but widens for a text that would not fit: a long name or
// position stays readable.
void RibbonStatusBar::fitPanel(int panel)
{
    QLabel* label = m_panels.at(panel);
    const auto [width, minWidth] = m_widths.at(panel);
    if (width > 0) {
        // The label's hint grows to its minimum width: measure it free of the old width.
        label->setMinimumWidth(0);
        const int needed = label->text().isEmpty() ? 0 : label->sizeHint().width();
        label->setFixedWidth(std::max({ width, minWidth, needed }));
    } else {
        label->setMinimumWidth(minWidth);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

bool RibbonStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches its window once, then the focus widget and perhaps its parents: count
    // it at the window only.
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow*>(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);

    switch (key->key()) {
    case Qt::Key_Insert:
        // Shift+Insert and Ctrl+Insert are paste and copy.
        if (!key->isAutoRepeat() && mods == Qt::NoModifier)
            m_overwrite = !m_overwrite;
        if (keypad && mods == Qt::NoModifier)
            learnNum(false);
        break;
    case Qt::Key_CapsLock:
        if (!key->isAutoRepeat() && m_capsKnown)
            m_caps = !m_caps;
        break;
    case Qt::Key_NumLock:
        if (!key->isAutoRepeat() && m_numKnown)
            m_num = !m_num;
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Clear:
    case Qt::Key_Delete:
        // Shift swaps the keypad's meaning on some systems: learn only from unshifted keys.
        if (keypad && mods == Qt::NoModifier)
            learnNum(false);
        break;
    default:
        if (keypad && mods == Qt::NoModifier && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9)
            learnNum(true);
        if (key->text().size() == 1) {
            const QChar ch = key->text().at(0);
            if (ch.isLetter() && ch.toUpper() != ch.toLower() && !(mods & ~Qt::ShiftModifier)) {
                m_caps = ch.isUpper() != mods.testFlag(Qt::ShiftModifier);
                m_capsKnown = true;
            }
        }
        break;
    }
    updateKeyboardPanel();
    return false;
}

void RibbonStatusBar::learnNum(bool on)
{
    m_num = on;
    m_numKnown = true;
}

void RibbonStatusBar::updateKeyboardPanel()
{
    if (m_panels.isEmpty())
        return;
    QStringList parts;
    if (m_capsKnown && m_caps)
        parts << QStringLiteral("CAPS");
    if (m_numKnown && m_num)
        parts << QStringLiteral("NUM");
    if (m_scroll)
        parts << QStringLiteral("SCRL");
    parts << (m_overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
    m_panels[0]->setText(parts.join(QLatin1Char(' ')));
}
