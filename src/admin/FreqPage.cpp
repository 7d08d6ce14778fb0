#include "FreqPage.h"

#include "PageParts.h"
#include "core/TopicBands.h"
#include "data/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/LookupComboBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace PageParts;

namespace {

const char* const inFreqSql
    = "INSERT INTO risk_likelihood (freq_pattern, freq_min, freq_max, freq_level, freq_dep, "
      "risk_second_choice)\n"
      "VALUES (:xfreq_pattern, :xfreq_min, :xfreq_max, :xfreq_level, :xfreq_dep, "
      ":xrisk_second_choice);";

bool wholeNumber(const QString& text, int* value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

FreqPage::FreqPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FreqPage"));

    QDepartment = makeQuery("QDepartment", QStringLiteral("select * from risk_department"), this);
    // Department codes compare exactly: the site's collation would take "er" or "ER " for "ER".
    QRiskTOPIC2 = makeQuery("QRiskTOPIC2",
        topicListSql(
            QStringLiteral("WHERE risk_second_choice.risk_department = :xrisk_department\n"
                           "and risk_second_choice.risk_department = binary :xrisk_department")),
        this);
    RecFreq = makeQuery("RecFreq",
        QStringLiteral("select * from risk_likelihood where risk_second_choice = "
                       ":xrisk_second_choice and freq_dep = :xfreq_dep and freq_dep = binary "
                       ":xfreq_dep"),
        this);
    InFreq = makeQuery("InFreq", QString::fromUtf8(inFreqSql), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(4);

    Panel5 = new QWidget(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(41);
    auto* bar = new QHBoxLayout(Panel5);
    bar->setContentsMargins(0, 6, 0, 6);
    clcDepartment2 = new LookupComboBox(Panel5);
    clcDepartment2->setObjectName(QStringLiteral("clcDepartment2"));
    clcDepartment2->setMinimumWidth(260);
    clcDepartment2->setListSource(
        QDepartment, QStringLiteral("dep_code"), QStringLiteral("detail"));
    cxButton4 = new QPushButton(QStringLiteral("แสดงหัวข้อ"), Panel5);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    cxButton4->setMinimumWidth(110);
    auto* departmentLabel = new QLabel(QStringLiteral("หน่วยงาน :"), Panel5);
    departmentLabel->setBuddy(clcDepartment2);
    bar->addWidget(departmentLabel);
    bar->addWidget(clcDepartment2);
    bar->addWidget(cxButton4);
    bar->addStretch(1);
    layout->addWidget(Panel5);

    scGroupBox3 = Look::group(QStringLiteral(" [ หัวข้อความเสี่ยง ] "), this);
    scGroupBox3->setObjectName(QStringLiteral("scGroupBox3"));
    auto* topics = new QVBoxLayout(scGroupBox3);
    topics->setContentsMargins(6, 4, 6, 6);
    cxGrid5 = new DataGrid(scGroupBox3);
    cxGrid5->setObjectName(QStringLiteral("cxGrid5"));
    cxGrid5->setViewName(QStringLiteral("cxGridDBTableView4"));
    cxGrid5->setQuery(QRiskTOPIC2);
    addTopicColumns(cxGrid5,
        { QStringLiteral("cxGridDBColumn13"), QStringLiteral("cxGridDBColumn14"),
            QStringLiteral("cxGridDBColumn15"), QStringLiteral("cxGridDBColumn16"),
            QStringLiteral("cxGridDBColumn17"), QStringLiteral("cxGridDBColumn18"),
            QStringLiteral("cxGridDBColumn19"), QStringLiteral("cxGridDBColumn20"),
            QStringLiteral("cxGridDBColumn21"), QStringLiteral("cxGridDBColumn22"),
            QStringLiteral("cxGridDBColumn23") });
    topics->addWidget(cxGrid5);
    layout->addWidget(scGroupBox3, 3);

    scGroupBox4 = Look::group(QStringLiteral(" [ ความถี่ ] "), this);
    scGroupBox4->setObjectName(QStringLiteral("scGroupBox4"));
    auto* bands = new QVBoxLayout(scGroupBox4);
    bands->setContentsMargins(6, 4, 6, 6);
    cxGrid6 = new DataGrid(scGroupBox4);
    cxGrid6->setObjectName(QStringLiteral("cxGrid6"));
    cxGrid6->setViewName(QStringLiteral("cxGridDBTableView5"));
    cxGrid6->setQuery(RecFreq);
    cxGrid6->addColumn(
        rowNumberColumn(QStringLiteral("cxGridDBTableView5Column1"), QStringLiteral("[ID]"), 39));
    cxGrid6->addColumn(
        textColumn(QStringLiteral("cxGridDBTableView5id"), QStringLiteral("id"), QString(), 34));
    cxGrid6->addColumn(textColumn(QStringLiteral("cxGridDBTableView5freq_pattern"),
        QStringLiteral("freq_pattern"), QString(), 97));
    cxGrid6->addColumn(
        textColumn(QStringLiteral("cxGridDBTableView5freq_min"), QStringLiteral("freq_min")));
    cxGrid6->addColumn(
        textColumn(QStringLiteral("cxGridDBTableView5freq_max"), QStringLiteral("freq_max")));
    cxGrid6->addColumn(
        textColumn(QStringLiteral("cxGridDBTableView5freq_level"), QStringLiteral("freq_level")));
    cxGrid6->addColumn(
        textColumn(QStringLiteral("cxGridDBTableView5freq_dep"), QStringLiteral("freq_dep")));
    cxGrid6->addColumn(textColumn(QStringLiteral("cxGridDBTableView5risk_second_choice"),
        QStringLiteral("risk_second_choice"), QString(), 135));
    bands->addWidget(cxGrid6);
    layout->addWidget(scGroupBox4, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildAddGroup(), 1);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    // The box shows the department whose topics are listed, and the bands are those of the
    // focused topic: a band is written where the page shows it.
    handle(clcDepartment2, &LookupComboBox::valueChanged, this, &FreqPage::cxButton4Click);
    handle(QRiskTOPIC2, &Query::currentRowChanged, this, &FreqPage::showCurrentTopic);

    handle(cxButton4, &QPushButton::clicked, this, &FreqPage::cxButton4Click);
    handle(cxGrid5, &DataGrid::cellClicked, this, &FreqPage::cxGridDBTableView4CellClick);
    handle(btnAddFreq, &QPushButton::clicked, this, &FreqPage::btnAddFreqClick);

    setTabOrder(clcDepartment2, cxButton4);
    setTabOrder(cxButton4, cxGrid5->view());
    setTabOrder(cxGrid5->view(), cxGrid6->view());
    setTabOrder(cxGrid6->view(), edtMin);
    setTabOrder(edtMin, edtMax);
    setTabOrder(edtMax, cbPattern);
    setTabOrder(cbPattern, cbScore);
    setTabOrder(cbScore, btnAddFreq);
}

QWidget* FreqPage::buildAddGroup()
{
    GroupBox1 = Look::group(QStringLiteral("  [ เพิ่มความถี่ ]  "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* v = new QVBoxLayout(GroupBox1);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(6);

    DBEdit1 = new QLineEdit(GroupBox1);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setEnabled(false);
    v->addWidget(DBEdit1);

    auto* range = new QHBoxLayout;
    edtMin = new QLineEdit(GroupBox1);
    edtMin->setObjectName(QStringLiteral("edtMin"));
    edtMin->setAlignment(Qt::AlignCenter);
    edtMin->setPlaceholderText(QStringLiteral("Min"));
    Label1 = new QLabel(QStringLiteral("--"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtMax = new QLineEdit(GroupBox1);
    edtMax->setObjectName(QStringLiteral("edtMax"));
    edtMax->setAlignment(Qt::AlignCenter);
    edtMax->setPlaceholderText(QStringLiteral("Max"));
    range->addWidget(edtMin, 1);
    range->addWidget(Label1);
    range->addWidget(edtMax, 1);
    v->addLayout(range);

    auto* choices = new QHBoxLayout;
    cbPattern = new QComboBox(GroupBox1);
    cbPattern->setObjectName(QStringLiteral("cbPattern"));
    cbPattern->addItems({ QStringLiteral("-- Pattern --"), QStringLiteral("4x4") });
    cbPattern->setCurrentIndex(1);
    cbScore = new QComboBox(GroupBox1);
    cbScore->setObjectName(QStringLiteral("cbScore"));
    cbScore->addItems({ QStringLiteral("----- โปรดเลือกประเภท CLINIC ------"), QStringLiteral("1"),
        QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") });
    cbScore->setPlaceholderText(QStringLiteral("-----Score Level ------"));
    cbScore->setCurrentIndex(-1);
    btnAddFreq = new QPushButton(QStringLiteral("เพิ่มข้อมูล"), GroupBox1);
    btnAddFreq->setObjectName(QStringLiteral("btnAddFreq"));
    btnAddFreq->setMinimumWidth(110);
    choices->addWidget(cbPattern, 1);
    choices->addWidget(cbScore, 2);
    choices->addWidget(btnAddFreq);
    v->addLayout(choices);
    return GroupBox1;
}

void FreqPage::pageShown()
{
    QDepartment->close();
    QDepartment->execute();
    // A department no longer listed is no longer shown: neither are its topics.
    if (clcDepartment2->itemIndex() < 0 && !m_topicDepartment.isEmpty())
        cxButton4Click();
}

void FreqPage::cxButton4Click()
{
    m_topicDepartment.clear();
    QRiskTOPIC2->close();
    // Nothing chosen: nothing listed.
    if (clcDepartment2->itemIndex() < 0)
        return;
    const QString department = clcDepartment2->value().toString();
    QRiskTOPIC2->setParam(QStringLiteral("xrisk_department"), department);
    m_topicDepartment = department;
    QRiskTOPIC2->execute();
}

void FreqPage::bandReload()
{
    RecFreq->close();
    RecFreq->setParam(QStringLiteral("xrisk_second_choice"),
        QRiskTOPIC2->asInt(QStringLiteral("risk_second_choice_id")));
    RecFreq->setParam(QStringLiteral("xfreq_dep"), m_topicDepartment);
    RecFreq->execute();
}

void FreqPage::cxGridDBTableView4CellClick() { bandReload(); }

void FreqPage::btnAddFreqClick()
{
    // A band belongs to a topic: with no topic row there is nothing to give it to.
    if (m_topicDepartment.isEmpty() || !QRiskTOPIC2->isOpen() || QRiskTOPIC2->currentRow() < 0) {
        Dialogs::message(QStringLiteral("กรุณาเลือกหัวข้อความเสี่ยงก่อนเพิ่มความถี่"));
        return;
    }
    bandReload();
    if (RecFreq->recordCount() >= TopicBands::maxBands) {
        Dialogs::message(QStringLiteral("เต็มระยะควบคุมที่กำหนด !!"));
        return;
    }
    if (cbPattern->currentText() != u"4x4") {
        Dialogs::message(QStringLiteral("กรุณาเลือก Pattern"));
        cbPattern->setFocus();
        return;
    }
    int level = 0;
    if (cbScore->currentIndex() <= 0 || !wholeNumber(cbScore->currentText(), &level)) {
        Dialogs::message(QStringLiteral("กรุณาเลือก Score Level"));
        cbScore->setFocus();
        return;
    }
    int minimum = 0;
    int maximum = 0;
    if (!wholeNumber(edtMin->text(), &minimum) || !wholeNumber(edtMax->text(), &maximum)) {
        Dialogs::message(QStringLiteral("กรุณาใส่ Min และ Max เป็นตัวเลขจำนวนเต็ม"));
        edtMin->setFocus();
        return;
    }
    const QList<TopicBands::Band> bands = TopicBands::read(RecFreq);
    // Two bands of one level make the matrix's statement give a topic two likelihoods.
    for (const TopicBands::Band& band : bands) {
        if (band.level == level) {
            Dialogs::message(QStringLiteral("ระดับ %1 มีช่วงความถี่ของหัวข้อนี้แล้ว").arg(level));
            cbScore->setFocus();
            return;
        }
    }
    if (const QString refused = TopicBands::refusal({ level, minimum, maximum }, bands);
        !refused.isEmpty()) {
        Dialogs::message(refused);
        edtMin->setFocus();
        return;
    }

    InFreq->close();
    InFreq->setParam(QStringLiteral("xfreq_pattern"), cbPattern->currentText());
    InFreq->setParam(QStringLiteral("xfreq_min"), minimum);
    InFreq->setParam(QStringLiteral("xfreq_max"), maximum);
    InFreq->setParam(QStringLiteral("xfreq_level"), level);
    InFreq->setParam(QStringLiteral("xfreq_dep"), m_topicDepartment);
    InFreq->setParam(QStringLiteral("xrisk_second_choice"),
        QRiskTOPIC2->asInt(QStringLiteral("risk_second_choice_id")));
    try {
        InFreq->execute();
    } catch (const DbError& e) {
        // Nothing was stored: the inputs stay for another try.
        Dialogs::error(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + e.message());
        return;
    }
    bandReload();
}

void FreqPage::showCurrentTopic()
{
    const bool hasRow = QRiskTOPIC2->isOpen() && QRiskTOPIC2->currentRow() >= 0;
    DBEdit1->setText(hasRow ? QRiskTOPIC2->asText(QStringLiteral("detail")) : QString());
    if (hasRow)
        bandReload();
    else
        RecFreq->close();
}
