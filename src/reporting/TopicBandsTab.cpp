#include "TopicBandsTab.h"

#include "core/Globals.h"
#include "core/ListRows.h"
#include "core/TopicBands.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/Values.h"
#include "data/frm_DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

GridColumn textColumn(const char* name, const char* field, int width)
{
    return GridColumn::text(QLatin1String(name), QLatin1String(field), width);
}

std::optional<int> parseWhole(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// The only matrix the bands make.
const QString bandPattern = QStringLiteral("4x4");

} // namespace

TopicBandsTab::TopicBandsTab(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
{
    setObjectName(QStringLiteral("scTabSheet3"));

    auto makeQuery = [this](const char* name, const char* sql) {
        return windowQuery(name, QString::fromUtf8(sql), this);
    };
    // Department codes compare exactly: the site's collation would take "er" or "ER " for "ER".
    QQRisk_second_choice_by_Depart = makeQuery("QQRisk_second_choice_by_Depart",
        "select * from risk_second_choice where risk_department = :xrisk_department and "
        "risk_department = binary :xrisk_department");
    // The department's own bands of the topic: those its matrix uses, and the only ones it may
    // delete or check a new band against.
    QMatrixChoice = makeQuery("QMatrixChoice",
        "select * from risk_likelihood\n"
        "left join risk_second_choice on risk_likelihood.risk_second_choice = "
        "risk_second_choice.risk_second_choice_id\n"
        "where risk_likelihood.risk_second_choice = :xrisk_second_choice\n"
        "and risk_likelihood.freq_dep = :xfreq_dep and risk_likelihood.freq_dep = binary "
        ":xfreq_dep");
    QRecheckMattrix = makeQuery("QRecheckMattrix",
        "select * from risk_likelihood where risk_second_choice = :xrisk_second_choice and "
        "freq_level = :xfreq_level");
    InMatrixLevel = makeQuery("InMatrixLevel",
        "INSERT INTO risk_likelihood (freq_pattern, freq_min, freq_max, freq_level, freq_dep, "
        "risk_second_choice)\n"
        "VALUES (:xfreq_pattern, :xfreq_min, :xfreq_max, :xfreq_level, :xfreq_dep, "
        ":xrisk_second_choice);");
    QDeleteMattrix = makeQuery("QDeleteMattrix", "delete from risk_likelihood where id = :xid");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    cxGrid4 = new DataGrid(this);
    cxGrid4->setObjectName(QStringLiteral("cxGrid4"));
    cxGrid4->setViewName(QStringLiteral("cxGridDBTableView2"));
    cxGrid4->setQuery(QQRisk_second_choice_by_Depart);
    cxGrid4->addColumn(
        textColumn("cxGridDBTableView2risk_second_choice_id", "risk_second_choice_id", 130));
    cxGrid4->addColumn(textColumn("cxGridDBTableView2detail", "detail", 217));
    cxGrid4->addColumn(textColumn("cxGridDBTableView2clinic", "clinic", 90));
    cxGrid4->addColumn(textColumn("cxGridDBTableView2risk_department", "risk_department", 91));
    cxGrid4->setMinimumHeight(120);
    layout->addWidget(cxGrid4, 1);

    layout->addWidget(buildAddGroup());
    layout->addWidget(buildBandGroup());

    handle(cxGrid4, &DataGrid::cellClicked, this, &TopicBandsTab::cxGridDBTableView2CellClick);
    // The focused topic is the chosen one, however it became focused (the first after a load,
    // the keyboard): a row that looks chosen is the one a band is added to.
    handleWith(QQRisk_second_choice_by_Depart, &Query::currentRowChanged, this, [this](int) {
        if (!m_loading)
            chooseCurrentTopic();
    });
    handle(
        btnAddMattrixLevel, &QPushButton::clicked, this, &TopicBandsTab::btnAddMattrixLevelClick);
    handle(cxButton1, &QPushButton::clicked, this, &TopicBandsTab::cxButton1Click);
    connect(cxGrid5, &DataGrid::cellClicked, this, [this] { emit sharedCellClick(); });

    setTabOrder(cxGrid4, cbMattrixLevel);
    setTabOrder(cbMattrixLevel, edtMattrixMin);
    setTabOrder(edtMattrixMin, edtMattrixMax);
    setTabOrder(edtMattrixMax, btnAddMattrixLevel);
    setTabOrder(btnAddMattrixLevel, cxGrid5);
    setTabOrder(cxGrid5, cxButton1);
}

QWidget* TopicBandsTab::buildAddGroup()
{
    auto* box = Look::group(QStringLiteral("|  เพิ่มระดับ  |"), this);
    box->setObjectName(QStringLiteral("scGroupBox16"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 2, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);

    cbMattrixLevel = new QComboBox(box);
    cbMattrixLevel->setObjectName(QStringLiteral("cbMattrixLevel"));
    cbMattrixLevel->setEditable(true);
    cbMattrixLevel->addItems(
        { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") });
    cbMattrixLevel->setCurrentIndex(0);
    cbMattrixLevel->setFixedWidth(52);

    edRisk_second_choice_id = new QLineEdit(box);
    edRisk_second_choice_id->setObjectName(QStringLiteral("edRisk_second_choice_id"));
    edRisk_second_choice_id->setEnabled(false);
    edRisk_second_choice_id->setFixedWidth(42);
    edRisk_second_choice = new QLineEdit(box);
    edRisk_second_choice->setObjectName(QStringLiteral("edRisk_second_choice"));
    edRisk_second_choice->setReadOnly(true);
    edRisk_second_choice->setMinimumWidth(200);
    edRisk_second_choice->setMaximumWidth(412);

    edtMattrixMin = new QLineEdit(box);
    edtMattrixMin->setObjectName(QStringLiteral("edtMattrixMin"));
    edtMattrixMin->setFixedWidth(49);
    edtMattrixMax = new QLineEdit(box);
    edtMattrixMax->setObjectName(QStringLiteral("edtMattrixMax"));
    edtMattrixMax->setFixedWidth(49);

    btnAddMattrixLevel = new QPushButton(QStringLiteral("เพิ่ม"), box);
    btnAddMattrixLevel->setObjectName(QStringLiteral("btnAddMattrixLevel"));
    btnAddMattrixLevel->setIcon(Look::icon(QStringLiteral("band-add")));
    btnAddMattrixLevel->setMinimumWidth(90);

    auto label = [box](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, box);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Mattrix Level"), cbMattrixLevel), 0, 0);
    grid->addWidget(label(QStringLiteral("Min"), edtMattrixMin), 0, 3);
    grid->addWidget(label(QStringLiteral("Max"), edtMattrixMax), 0, 4);
    grid->addWidget(cbMattrixLevel, 1, 0);
    grid->addWidget(edRisk_second_choice_id, 1, 1);
    grid->addWidget(edRisk_second_choice, 1, 2);
    grid->addWidget(edtMattrixMin, 1, 3);
    grid->addWidget(edtMattrixMax, 1, 4);
    grid->addWidget(btnAddMattrixLevel, 1, 5);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(6, 0);
    return box;
}

QWidget* TopicBandsTab::buildBandGroup()
{
    auto* box = Look::group(QStringLiteral("|  Mattrix Level |"), this);
    box->setObjectName(QStringLiteral("scGroupBox15"));
    box->setFixedHeight(233);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(6, 2, 6, 6);
    v->setSpacing(4);

    cxGrid5 = new DataGrid(box);
    cxGrid5->setObjectName(QStringLiteral("cxGrid5"));
    cxGrid5->setViewName(QStringLiteral("cxGridDBTableView3"));
    cxGrid5->setQuery(QMatrixChoice);
    cxGrid5->addColumn(textColumn("cxGridDBTableView3id", "id", 41));
    cxGrid5->addColumn(textColumn("cxGridDBTableView3freq_pattern", "freq_pattern", 80));
    cxGrid5->addColumn(textColumn("cxGridDBTableView3freq_min", "freq_min", 64));
    cxGrid5->addColumn(textColumn("cxGridDBTableView3freq_max", "freq_max", 70));
    cxGrid5->addColumn(textColumn("cxGridDBTableView3freq_level", "freq_level", 70));
    cxGrid5->addColumn(textColumn("cxGridDBTableView3freq_dep", "freq_dep", 70));
    cxGrid5->addColumn(
        textColumn("cxGridDBTableView3risk_second_choice", "risk_second_choice", 120));
    cxGrid5->addColumn(textColumn("cxGridDBTableView3detail", "detail", 386));
    v->addWidget(cxGrid5, 1);

    cxButton1 = new QPushButton(QStringLiteral("ลบ Mattrix"), box);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setIcon(Look::icon(QStringLiteral("band-delete")));
    cxButton1->setMinimumWidth(110);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    v->addLayout(buttons);
    return box;
}

void TopicBandsTab::load()
{
    // The topic chosen before stays chosen while it is listed; otherwise the first one is.
    {
        const QScopedValueRollback<bool> quiet(m_loading, true);
        QQRisk_second_choice_by_Depart->close();
        QQRisk_second_choice_by_Depart->setParam(
            QStringLiteral("xrisk_department"), Session::role());
        QQRisk_second_choice_by_Depart->execute();
        ListRows::selectKey(
            QQRisk_second_choice_by_Depart, QStringLiteral("risk_second_choice_id"), m_topic);
    }
    chooseCurrentTopic();
}

void TopicBandsTab::cxGridDBTableView2CellClick() { chooseCurrentTopic(); }

void TopicBandsTab::chooseCurrentTopic()
{
    Query* topics = QQRisk_second_choice_by_Depart;
    if (!topics->isOpen() || topics->currentRow() < 0) {
        m_topic = QVariant();
        edRisk_second_choice->clear();
        edRisk_second_choice_id->clear();
        QMatrixChoice->close();
        return;
    }
    m_topic = topics->field(QStringLiteral("risk_second_choice_id"));
    edRisk_second_choice->setText(topics->asText(QStringLiteral("detail")));
    edRisk_second_choice_id->setText(Values::text(m_topic));
    QMatrixChoice->close();
    QMatrixChoice->setParam(QStringLiteral("xrisk_second_choice"), Values::text(m_topic));
    QMatrixChoice->setParam(QStringLiteral("xfreq_dep"), Session::role());
    QMatrixChoice->execute();
}

std::optional<int> TopicBandsTab::wholeNumber(const QString& text, const QString& boxName)
{
    if (const std::optional<int> number = parseWhole(text))
        return number;
    Dialogs::message(QStringLiteral("กรุณาใส่ %1 เป็นเลขจำนวนเต็ม").arg(boxName));
    return std::nullopt;
}

void TopicBandsTab::refreshBands() { QMatrixChoice->refresh(); }

bool TopicBandsTab::bandStored(int topic, int level, int min, int max)
{
    QRecheckMattrix->close();
    QRecheckMattrix->setParam(QStringLiteral("xrisk_second_choice"), topic);
    QRecheckMattrix->setParam(QStringLiteral("xfreq_level"), level);
    QRecheckMattrix->execute();
    for (int row = 0; row < QRecheckMattrix->recordCount(); ++row) {
        auto value
            = [&](const char* name) { return QRecheckMattrix->value(row, QLatin1String(name)); };
        if (Values::toInt(value("freq_min")) == min && Values::toInt(value("freq_max")) == max
            && Values::text(value("freq_dep")) == Session::role()
            && Values::text(value("freq_pattern")) == bandPattern)
            return true;
    }
    return false;
}

void TopicBandsTab::btnAddMattrixLevelClick()
{
    if (!m_topic.isValid()) {
        Dialogs::message(QStringLiteral("กรุณาเลือกหัวข้อความเสี่ยงก่อนเพิ่มระดับ"));
        return;
    }
    const int topic = Values::toInt(m_topic);
    const QString levelText = cbMattrixLevel->currentText();
    const std::optional<int> level = wholeNumber(levelText, QStringLiteral("Mattrix Level"));
    if (!level)
        return;

    // A press whose outcome stayed unknown may have stored this very band: it was added then, and
    // the checks below must not take it for another band.
    const std::optional<int> typedMin = parseWhole(edtMattrixMin->text());
    const std::optional<int> typedMax = parseWhole(edtMattrixMax->text());
    if (typedMin && typedMax && m_add.foundDoneEarlier([&] {
            return bandStored(topic, *level, *typedMin, *typedMax);
        })) {
        refreshBands();
        return;
    }

    // Checked against the department's bands as stored now.
    refreshBands();
    const QList<TopicBands::Band> bands = TopicBands::read(QMatrixChoice);
    for (const TopicBands::Band& band : bands) {
        if (band.level == *level) {
            Dialogs::message(
                QStringLiteral("มี Mattrix ระดับ ") + levelText + QStringLiteral(" อยู่แล้ว"));
            return;
        }
    }
    // A 4 x 4 matrix: the fifth band is refused.
    if (bands.size() >= TopicBands::maxBands) {
        Dialogs::message(QStringLiteral("ไม่สามารถเพิ่มข้อมูลได้เนื่องจากข้อมูลเต็มจำนวนที่กำหนด"));
        return;
    }
    if (const QString refused = TopicBands::levelRefusal(*level); !refused.isEmpty()) {
        Dialogs::message(refused);
        cbMattrixLevel->setFocus();
        return;
    }
    const std::optional<int> min = wholeNumber(edtMattrixMin->text(), QStringLiteral("Min"));
    if (!min)
        return;
    const std::optional<int> max = wholeNumber(edtMattrixMax->text(), QStringLiteral("Max"));
    if (!max)
        return;
    if (const QString refused = TopicBands::refusal({ *level, *min, *max }, bands);
        !refused.isEmpty()) {
        Dialogs::message(refused);
        edtMattrixMin->setFocus();
        return;
    }

    try {
        m_add.run(
            *InMatrixLevel->connection(),
            [&] {
                InMatrixLevel->close();
                InMatrixLevel->setParam(QStringLiteral("xfreq_pattern"), bandPattern);
                InMatrixLevel->setParam(QStringLiteral("xfreq_min"), *min);
                InMatrixLevel->setParam(QStringLiteral("xfreq_max"), *max);
                InMatrixLevel->setParam(QStringLiteral("xfreq_level"), *level);
                InMatrixLevel->setParam(QStringLiteral("xfreq_dep"), Session::role());
                InMatrixLevel->setParam(QStringLiteral("xrisk_second_choice"), topic);
                InMatrixLevel->execute();
            },
            [&] { return bandStored(topic, *level, *min, *max); });
    } catch (const DbError& e) {
        // Not stored (or not known yet): the inputs stay for a retry.
        QString text = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + e.message();
        if (m_add.outcomeUnknown())
            text += QStringLiteral("\nยังไม่ทราบว่าระดับถูกเพิ่มแล้วหรือไม่: กดเพิ่มอีกครั้งเมื่อเชื่อมต่อได้ "
                                   "ระบบจะตรวจสอบก่อนและไม่เพิ่มซ้ำ");
        Dialogs::error(text);
        return;
    }
    refreshBands();
}

void TopicBandsTab::cxButton1Click()
{
    // Nothing to delete before a topic is chosen, or when it has no band.
    if (QMatrixChoice->currentRow() < 0)
        return;
    const int id = QMatrixChoice->asInt(QStringLiteral("id"));
    QDeleteMattrix->close();
    QDeleteMattrix->setParam(QStringLiteral("xid"), id);
    QDeleteMattrix->execute();
    refreshBands();
}
