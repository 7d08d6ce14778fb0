// The topic page's add group and edit group.
#include "TopicPage.h"

#include "data/Query.h"
#include "data/Session.h"
#include "data/Values.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/LookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The disease-specific risk text belongs to the topics of this programme only.
constexpr int diseaseProgramme = 2;

// Item 0 of a type box is its prompt line: it means that no type is chosen.
bool hasType(const QComboBox* box) { return box->currentIndex() >= 1; }

} // namespace

void TopicPage::btnAddTopicClick()
{
    if (!checkNewTopic())
        return;
    // A failed insert reaches the user with every input kept, ready to try again.
    insertTopic();
    // The entry page offers the new topic at once.
    m_lookups.mainChoice->close();
    m_lookups.mainChoice->execute();
    m_lookups.secondChoice->close();
    m_lookups.secondChoice->execute();
    loadTopics();
    if (!cbNotChange->isChecked())
        resetAddGroup();
}

bool TopicPage::checkNewTopic()
{
    const char* failure = nullptr;
    if (edtTopic->text().size() < 5)
        failure = "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน";
    else if (clcRisk_main_choice->itemIndex() < 0)
        failure = "เลือกโปรแกรมความเสี่ยง";
    else if (!hasType(cbClinic))
        failure = "เลือกประเภท CLINIC";
    else if (clcEffect->itemIndex() < 0)
        failure = "เลือกผลกระทบ";
    if (!failure)
        return true;
    Dialogs::message(QString::fromUtf8(failure));
    return false;
}

void TopicPage::insertTopic()
{
    const int programme = Values::toInt(clcRisk_main_choice->value());
    const bool isPublic = cbPublicTopic->isChecked();
    const QString department = Session::role();
    TopicPost->close();
    TopicPost->setParam(QStringLiteral("xdetail"), edtTopic->text());
    TopicPost->setParam(QStringLiteral("xrisk_main_choice"), programme);
    TopicPost->setParam(QStringLiteral("xrisk_effect_id"), Values::toInt(clcEffect->value()));
    TopicPost->setParam(QStringLiteral("xclinic"), cbClinic->currentText());
    TopicPost->setParam(QStringLiteral("xrisk_department"), department);
    TopicPost->setParam(QStringLiteral("xneed_hn"), cbNeedHN->isChecked());
    TopicPost->setParam(QStringLiteral("xneed_des"), cbNeedDes->isChecked());
    TopicPost->setParam(QStringLiteral("xpublic_topic"), isPublic);
    TopicPost->setParam(QStringLiteral("xpublic_dep"), isPublic ? department : QString());
    TopicPost->setParam(QStringLiteral("xrisk_clinic"),
        programme == diseaseProgramme ? edtRisk_Clinic->text() : QString());
    TopicPost->execute();
}

void TopicPage::resetAddGroup()
{
    // The check boxes and the disease text stay as they are for the next topic.
    edtTopic->clear();
    clcRisk_main_choice->setValue(-1);
    cbClinic->setCurrentIndex(-1);
    clcEffect->setValue(-1);
}

// A topic is either public or names a related department, never both.
void TopicPage::cbNeedDesClick()
{
    if (cbNeedDes->isChecked())
        cbPublicTopic->setChecked(false);
}

void TopicPage::cbPublicTopicClick()
{
    if (cbPublicTopic->isChecked())
        cbNeedDes->setChecked(false);
}

void TopicPage::loadTopics(int keepTopicId)
{
    QRiskTOPIC->close();
    QRiskTOPIC->setParam(QStringLiteral("xrisk_department"), Session::role());
    QRiskTOPIC->execute();
    if (keepTopicId < 0)
        return;
    for (int row = 0; row < QRiskTOPIC->recordCount(); ++row) {
        if (Values::toInt(QRiskTOPIC->value(row, QStringLiteral("risk_second_choice_id")))
            == keepTopicId) {
            QRiskTOPIC->setCurrentRow(row);
            return;
        }
    }
}

void TopicPage::cxButton2Click()
{
    if (QRiskTOPIC->currentRow() < 0)
        return;
    const int topicId = QRiskTOPIC->asInt(QStringLiteral("risk_second_choice_id"));
    // Taken before the list is read again, which shows the stored type.
    const QString chosenType = hasType(cbDBClinic) ? cbDBClinic->currentText() : QString();
    if (QRiskTOPIC->isEditing()) {
        QRiskTOPIC->post();
        loadTopics(topicId);
    }
    if (!chosenType.isEmpty() && QRiskTOPIC->asText(QStringLiteral("clinic")) != chosenType) {
        QPostClinic->close();
        QPostClinic->setParam(QStringLiteral("xclinic"), chosenType);
        QPostClinic->setParam(QStringLiteral("xrisk_second_choice_id"), topicId);
        QPostClinic->execute();
        loadTopics(topicId);
    }
}

void TopicPage::bindEditGroup()
{
    handle(QRiskTOPIC, &Query::currentRowChanged, this, &TopicPage::showCurrentTopic);
    handle(QRiskTOPIC, &Query::reset, this, &TopicPage::showCurrentTopic);

    auto bindText = [this](QLineEdit* edit, const char* field) {
        handleWith(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            // An emptied box stores no text at all, as a new topic without one does.
            setTopicField(QString::fromLatin1(field), text.isEmpty() ? QVariant() : text);
        });
    };
    bindText(edtDBTopic, "detail");
    bindText(cxDBTextEdit1, "risk_clinic");

    auto bindLookup = [this](LookupComboBox* box, const char* field) {
        handleWith(box, &LookupComboBox::valueChanged, this,
            [this, field](const QVariant& v) { setTopicField(QString::fromLatin1(field), v); });
    };
    bindLookup(cDBlcRisk_main_choice, "risk_main_choice");
    bindLookup(cDBlcEffect, "risk_effect_id");

    auto bindCheck = [this](QCheckBox* box, const char* field) {
        handleWith(box, &QCheckBox::clicked, this,
            [this, field](bool checked) { setTopicField(QString::fromLatin1(field), checked); });
    };
    bindCheck(cxDBCheckBox1, "need_hn");
    bindCheck(cxDBCheckBox2, "need_des");
    // A public topic names its department, so reports on it from other departments can name
    // the owner; a private one names none.
    handleWith(cxDBCheckBox3, &QCheckBox::clicked, this, [this](bool checked) {
        setTopicField(QStringLiteral("public_topic"), checked);
        setTopicField(
            QStringLiteral("public_dep"), checked ? QVariant(Session::role()) : QVariant());
    });
}

void TopicPage::setTopicField(const QString& name, const QVariant& value)
{
    if (m_showingTopic)
        return;
    QRiskTOPIC->setField(name, value);
}

void TopicPage::showCurrentTopic()
{
    m_showingTopic = true;
    const bool hasRow = QRiskTOPIC->currentRow() >= 0;
    scGroupBox11->setEnabled(hasRow);
    if (hasRow) {
        edtDBTopic->setText(QRiskTOPIC->asText(QStringLiteral("detail")));
        cDBlcRisk_main_choice->setValue(QRiskTOPIC->field(QStringLiteral("risk_main_choice")));
        cxDBTextEdit1->setText(QRiskTOPIC->asText(QStringLiteral("risk_clinic")));
        cDBlcEffect->setValue(QRiskTOPIC->field(QStringLiteral("risk_effect_id")));
        cxDBCheckBox1->setChecked(QRiskTOPIC->asBool(QStringLiteral("need_hn")));
        cxDBCheckBox2->setChecked(QRiskTOPIC->asBool(QStringLiteral("need_des")));
        cxDBCheckBox3->setChecked(QRiskTOPIC->asBool(QStringLiteral("public_topic")));
        // The type follows the row however it became current (keyboard included): a type left
        // from another row would be written to this one by "แก้ไขหัวข้อ".
        cbDBClinic->setCurrentIndex(-1);
        showTopicType();
    } else {
        edtDBTopic->clear();
        cDBlcRisk_main_choice->setValue(QVariant());
        cxDBTextEdit1->clear();
        cDBlcEffect->setValue(QVariant());
        cxDBCheckBox1->setChecked(false);
        cxDBCheckBox2->setChecked(false);
        cxDBCheckBox3->setChecked(false);
        cbDBClinic->setCurrentIndex(-1);
    }
    m_showingTopic = false;
}

void TopicPage::showTopicType()
{
    const QString type = QRiskTOPIC->asText(QStringLiteral("clinic"));
    if (type == u"CLINIC")
        cbDBClinic->setCurrentIndex(1);
    else if (type == u"NON CLINIC")
        cbDBClinic->setCurrentIndex(2);
}
