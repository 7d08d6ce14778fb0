#include "frm_WriteRisk.h"

#include "WritePage.h"
#include "app/Globals.h"
#include "app/frm_Main.h"
#include "data/DateFormat.h"
#include "data/ThaiDate.h"
#include "data/frm_DataModule.h"
#include "widgets/Handlers.h"
#include "widgets/TaskItem.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QFrame* redRule(QWidget* parent, int height)
{
    auto* rule = new QFrame(parent);
    rule->setFixedHeight(height);
    rule->setStyleSheet(QStringLiteral("background-color: rgb(200, 0, 0); border: none;"));
    return rule;
}

QIcon icon(const char* name)
{
    return QIcon(QStringLiteral(":/resources/icons/%1.svg").arg(QLatin1String(name)));
}

QWidget* laterPage(const QString& objectName, const QString& note, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(note, page);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: gray;"));
    layout->addWidget(label);
    return page;
}

} // namespace

TfrmWriteRisk::TfrmWriteRisk(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWriteRisk"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ระบบความเสี่ยง"));
    resize(1082, 656);

    Connection* connection = frmDataModule ? frmDataModule->TavrikConnect : nullptr;
    auto makeQuery = [this, connection](const char* name, const char* sql) {
        auto* q = new Query(connection, QString::fromLatin1(sql), this);
        q->setObjectName(QString::fromLatin1(name));
        return q;
    };
    QRisk_main_choice = makeQuery("QRisk_main_choice", "select * from risk_main_choice");
    QRisk_second_choice = makeQuery("QRisk_second_choice", "select * from risk_second_choice");
    QRisk_Effect = makeQuery("QRisk_Effect", "select * from risk_effect");
    QDepartment = makeQuery("QDepartment", "select * from risk_department");

    RiskPageList = new QStackedWidget(this);
    RiskPageList->setObjectName(QStringLiteral("RiskPageList"));
    writePage = new WritePage(this);
    ViewPage = laterPage(QStringLiteral("ViewPage"),
        QStringLiteral("ประวัติการเขียนใบความเสี่ยง จะเปิดใช้งานในรุ่นถัดไป"), RiskPageList);
    AddTopicPage = laterPage(QStringLiteral("AddTopicPage"),
        QStringLiteral("การเพิ่มหัวข้ออุบัติการ จะเปิดใช้งานในรุ่นถัดไป"), RiskPageList);
    MattrixPage = laterPage(QStringLiteral("MattrixPage"),
        QStringLiteral("Risk Matrix จะเปิดใช้งานในรุ่นถัดไป"), RiskPageList);
    RiskPageList->addWidget(writePage);
    RiskPageList->addWidget(ViewPage);
    RiskPageList->addWidget(AddTopicPage);
    RiskPageList->addWidget(MattrixPage);
    RiskPageList->setCurrentWidget(writePage);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTaskPanel());
    layout->addWidget(RiskPageList, 1);

    handle(btnAdd, &TaskItem::clicked, this, &TfrmWriteRisk::btnAddClick);
    connect(btnViewRisk, &TaskItem::clicked, this,
        [this] { RiskPageList->setCurrentWidget(ViewPage); });
    connect(btnAddRiskTopic, &TaskItem::clicked, this,
        [this] { RiskPageList->setCurrentWidget(AddTopicPage); });
    connect(W7TaskItem1, &TaskItem::clicked, this,
        [this] { RiskPageList->setCurrentWidget(MattrixPage); });
}

QWidget* TfrmWriteRisk::buildTaskPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TaskPanel"));
    panel->setFixedWidth(249);
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* info = new QWidget(panel);
    info->setObjectName(QStringLiteral("UserInfoPanel"));
    info->setFixedHeight(202);
    auto* grid = new QGridLayout(info);
    grid->setContentsMargins(10, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);

    int row = 0;
    auto addLine = [&](const char* iconName, const QString& caption, const char* valueName) {
        auto* picture = new QLabel(info);
        picture->setPixmap(icon(iconName).pixmap(24, 24));
        picture->setFixedSize(24, 24);
        auto* captionLabel = new QLabel(caption, info);
        captionLabel->setStyleSheet(QStringLiteral("color: gray;"));
        auto* value = new QLabel(QStringLiteral("-"), info);
        value->setObjectName(QString::fromLatin1(valueName));
        value->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0); font-weight: bold;"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(picture, row, 0, 2, 1, Qt::AlignTop);
        grid->addWidget(captionLabel, row, 1);
        grid->addWidget(value, row + 1, 1);
        row += 2;
        return value;
    };
    lblCid = addLine("info-cid", QStringLiteral("เลขบัตรประจำตัวประชาชน"), "lblCid");
    lblFullname = addLine("info-name", QStringLiteral("ชื่อ  - นามสกุล"), "lblFullname");
    lblPosition = addLine("info-position", QStringLiteral("ตำแหน่ง"), "lblPosition");
    lblLevelRM = addLine("info-level", QStringLiteral("RM LEVEL"), "lblLevelRM");
    grid->setColumnStretch(1, 1);

    layout->addWidget(redRule(panel, 3));
    layout->addWidget(info);
    layout->addWidget(redRule(panel, 2));

    auto addItem = [&](const char* name, const char* iconName, const QString& caption,
                       const QString& description, int gapBefore) {
        if (gapBefore > 0)
            layout->addSpacing(gapBefore);
        auto* item = new TaskItem(icon(iconName), caption, description, panel);
        item->setObjectName(QString::fromLatin1(name));
        item->setFixedHeight(57);
        layout->addWidget(item);
        return item;
    };
    btnAdd = addItem("btnAdd", "task-write", QStringLiteral("เขียนความเสี่ยง"),
        QStringLiteral("ระบบการเขียนความเสี่ยงแบบดิจิตอล"), 9);
    btnViewRisk = addItem("btnViewRisk", "task-history",
        QStringLiteral("ดูประวัติการเขียนใบความเสี่ยง"),
        QStringLiteral("ดูรายการเขียนใบความเสี่ยงย้อนหลัง"), 9);
    btnAddRiskTopic = addItem("btnAddRiskTopic", "task-topics",
        QStringLiteral("เพิ่มหัวข้ออุบัติการ"),
        QStringLiteral("เพิ่มหัวข้อความเสี่ยงสำหรับผู้รับผิดชอบ"), 9);
    W7TaskItem1 = addItem("W7TaskItem1", "task-matrix", QStringLiteral("Matrix"),
        QStringLiteral("การประเมินผลกระทบ และ โอกาส"), 0);
    layout->addStretch(1);
    return panel;
}

void TfrmWriteRisk::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once per window: restoring a minimised document is not a new show.
    if (m_shown)
        return;
    m_shown = true;
    guarded([this] { FormShow(); });
}

void TfrmWriteRisk::FormShow()
{
    if (frmMainfrom) {
        lblCid->setText(frmMainfrom->panelText(1));
        lblFullname->setText(frmMainfrom->panelText(2));
        lblPosition->setText(frmMainfrom->panelText(3));
    }
    lblLevelRM->setText(rmLevel);

    serialRefresh();

    QRisk_main_choice->close();
    QRisk_main_choice->execute();
    QRisk_Effect->close();
    QRisk_Effect->execute();
    QRisk_second_choice->close();
    QRisk_second_choice->execute();

    QCoreApplication::processEvents();
}

void TfrmWriteRisk::serialRefresh()
{
    Query* serial = frmDataModule->GetSerial;
    serial->close();
    serial->execute();
    QCoreApplication::processEvents();
    const QDateTime now = serial->field(QStringLiteral("now()")).toDateTime();
    writePage->lblSerial->setText(formatDateTime(QStringLiteral("ddmmyyyyHHMMSS"), now));
    writePage->lblThaidate->setText(FormatThaiDate(QStringLiteral("dd mmmm eeee"), now));
}

void TfrmWriteRisk::btnAddClick()
{
    RiskPageList->setCurrentWidget(writePage);
    serialRefresh();
}
