#include "Ribbon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The ribbon's colours. Painted by the widgets themselves: a style sheet would put every widget
// of the frame through the style-sheet engine, which costs the program's start a good part of
// the time it needs to put the frame on screen.
const QColor pagesBackground(0xf7, 0xf7, 0xf7);
const QColor pagesLine(0xd4, 0xd4, 0xd4);
const QColor popupBorder(0xb8, 0xb8, 0xb8);
const QColor captionText(0x55, 0x55, 0x55);

// A captioned group: its buttons in a row, the caption centred under them.
class RibbonGroup : public QFrame {
public:
    RibbonGroup(const QString& caption, QWidget* parent)
        : QFrame(parent)
        , m_buttons(new QHBoxLayout)
        , m_caption(new QLabel(caption, this))
    {
        setFrameShape(QFrame::NoFrame);
        m_caption->setObjectName(QStringLiteral("ribbonGroupCaption"));
        m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        QPalette palette = m_caption->palette();
        palette.setColor(QPalette::WindowText, captionText);
        m_caption->setPalette(palette);
        m_buttons->setContentsMargins(0, 0, 0, 0);
        m_buttons->setSpacing(2);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(6, 3, 6, 2);
        column->setSpacing(1);
        column->addLayout(m_buttons, 1);
        column->addWidget(m_caption);
    }

    QHBoxLayout* buttons() const { return m_buttons; }
    QString caption() const { return m_caption->text(); }

private:
    QHBoxLayout* m_buttons;
    QLabel* m_caption;
};

// The groups of the tabs: a light panel with a line above and below.
class RibbonPages : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), pagesBackground);
        p.setPen(pagesLine);
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

// The groups dropped down from a minimized ribbon, framed.
class RibbonPopup : public QFrame {
public:
    explicit RibbonPopup(QWidget* parent)
        : QFrame(parent, Qt::Popup)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), pagesBackground);
        p.setPen(popupBorder);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent)
    , m_tabs(new QTabBar(this))
    , m_pages(new RibbonPages(this))
{
    m_tabs->setObjectName(QStringLiteral("ribbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    m_pages->setObjectName(QStringLiteral("ribbonPages"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages);

    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // Minimized, a click on a tab drops its groups down over the work area, so every button
    // stays reachable while the ribbon takes no room.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (m_minimized && tab >= 0)
            showPopup(tab);
    });
}

int Ribbon::addTab(const QString& objectName, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    row->addStretch(1);
    m_pages->addWidget(page);
    return m_tabs->addTab(caption);
}

QWidget* Ribbon::addGroup(int tab, const QString& objectName, const QString& caption)
{
    QWidget* page = m_pages->widget(tab);
    Q_ASSERT(page);
    auto* group = new RibbonGroup(caption, page);
    group->setObjectName(objectName);
    auto* separator = new QFrame(page);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    // Before the closing stretch, each group followed by its separator.
    row->insertWidget(row->count() - 1, group);
    row->insertWidget(row->count() - 1, separator);
    return group;
}

QToolButton* Ribbon::addLargeButton(
    QWidget* group, const QString& objectName, const QString& caption, const QIcon& icon)
{
    auto* g = dynamic_cast<RibbonGroup*>(group);
    Q_ASSERT(g);
    auto* button = new QToolButton(group);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    // A press from the dropped-down groups closes them before the button's own handler runs.
    connect(button, &QToolButton::clicked, this, [this] {
        if (m_popup)
            m_popup->hide();
    });
    g->buttons()->addWidget(button);
    return button;
}

int Ribbon::tabCount() const { return m_tabs->count(); }

QString Ribbon::tabCaption(int tab) const { return m_tabs->tabText(tab); }

QString Ribbon::groupCaption(QWidget* group) const
{
    auto* g = dynamic_cast<RibbonGroup*>(group);
    return g ? g->caption() : QString();
}

int Ribbon::currentTab() const { return m_tabs->currentIndex(); }

void Ribbon::setCurrentTab(int tab) { m_tabs->setCurrentIndex(tab); }

void Ribbon::setMinimized(bool minimized)
{
    if (minimized == m_minimized)
        return;
    m_minimized = minimized;
    if (minimized) {
        m_pages->hide();
    } else {
        if (m_popup)
            m_popup->hide();
        if (m_pages->parentWidget() != this) {
            m_pages->setParent(this);
            static_cast<QVBoxLayout*>(layout())->addWidget(m_pages);
        }
        m_pages->show();
    }
    updateGeometry();
}

void Ribbon::showPopup(int tab)
{
    if (!m_popup) {
        m_popup = new RibbonPopup(this);
        m_popup->setObjectName(QStringLiteral("ribbonPopup"));
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
    }
    if (m_pages->parentWidget() != m_popup) {
        layout()->removeWidget(m_pages);
        m_pages->setParent(m_popup);
        m_popup->layout()->addWidget(m_pages);
    }
    m_pages->setCurrentIndex(tab);
    m_pages->show();
    const QPoint below = m_tabs->mapToGlobal(QPoint(0, m_tabs->height()));
    m_popup->resize(width(), m_popup->sizeHint().height());
    m_popup->move(mapToGlobal(QPoint(0, 0)).x(), below.y());
    m_popup->show();
}
